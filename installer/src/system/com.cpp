#include "system/com.h"

namespace tamrik {

std::expected<ComApartment, HRESULT> ComApartment::enter_single_threaded() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (hr == RPC_E_CHANGED_MODE) return ComApartment(false);
    if (FAILED(hr)) return std::unexpected(hr);
    return ComApartment(true);  // S_OK and S_FALSE both need their CoUninitialize
}

}  // namespace tamrik
