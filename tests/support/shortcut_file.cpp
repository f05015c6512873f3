/*
 * Writes a .lnk through one COM object, which takes the target as IShellLinkW and is saved as
 * IPersistFile. Each step runs only if the one before succeeded, so hr keeps the first failure.
 */
#include "shortcut_file.h"

#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "folder_tree.h"
#include "std_path.h"
#include "system/com.h"

namespace tamrik::test {

void write_shortcut(const std::string& lnk, const std::string& target) {
    make_folders(path_to_utf8(path_from_utf8(lnk).parent_path()));
    // Locals are destroyed in reverse order, so both interface pointers go before the apartment
    // does.
    const auto apartment = ComApartment::enter_single_threaded();
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void());
    if (SUCCEEDED(hr)) hr = link->SetPath(to_wide(target).c_str());
    if (SUCCEEDED(hr)) hr = link->QueryInterface(IID_IPersistFile, file.put_void());
    if (SUCCEEDED(hr)) hr = file->Save(to_wide(lnk).c_str(), TRUE);
    EXPECT_TRUE(SUCCEEDED(hr)) << "shortcut " << lnk << ": HRESULT " << std::hex << static_cast<unsigned long>(hr);
}

}  // namespace tamrik::test
