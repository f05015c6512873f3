#pragma once
// Opens the product's web page with the system's own "explorer"; the started
// process is not waited for and a failure is ignored.

namespace tamrik {

void open_product_site();

}  // namespace tamrik
