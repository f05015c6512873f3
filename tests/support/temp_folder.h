#pragma once
// A fresh folder under the prefix's temporary folder, removed with everything
// in it when the owner goes.
#include <string>
#include <string_view>

namespace tamrik::test {

class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& path() const { return path_; }
    // The folder joined with a relative path.
    std::string operator/(std::string_view relative) const;

private:
    std::string path_;
};

}  // namespace tamrik::test
