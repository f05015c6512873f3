#include "engine/folder_policy.h"

namespace tamrik {
namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string comparable_path(std::string_view absolute_path) {
    std::string path(absolute_path);
    for (char& c : path)
        if (c == '/') c = '\\';
    if (path.starts_with("\\\\?\\UNC\\")) path = "\\\\" + path.substr(8);
    else if (path.starts_with("\\\\?\\") || path.starts_with("\\\\.\\")) path = path.substr(4);
    while (path.size() > 1 && path.back() == '\\' && !(path.size() == 3 && path[1] == ':')) path.pop_back();
    if (path.size() == 2 && is_letter(path[0]) && path[1] == ':') path += '\\';
    return path;
}

bool is_drive_or_share_root(std::string_view absolute_path) {
    const std::string path = comparable_path(absolute_path);
    if (path.size() == 3 && is_letter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
    if (!path.starts_with("\\\\")) return path.empty() || path == "\\";
    // "\\server\share": two parts after the leading separators.
    const std::string_view rest = std::string_view(path).substr(2);
    const std::size_t cut = rest.find('\\');
    return cut == std::string_view::npos || rest.find('\\', cut + 1) == std::string_view::npos;
}

bool is_refused_install_folder(std::string_view absolute_path, const ProtectedFolders& folders,
                               const PathTextsEqual& equal) {
    if (is_drive_or_share_root(absolute_path)) return true;
    const std::string path = comparable_path(absolute_path);
    for (const std::string& exact : folders.exact)
        if (!exact.empty() && equal(path, comparable_path(exact))) return true;
    for (const std::string& top : folders.with_all_below) {
        if (top.empty()) continue;
        const std::string folder = comparable_path(top);
        if (equal(path, folder)) return true;
        const std::string prefix = folder.ends_with('\\') ? folder : folder + '\\';
        if (path.size() > prefix.size() && equal(std::string_view(path).substr(0, prefix.size()), prefix))
            return true;
    }
    return false;
}

}  // namespace tamrik
