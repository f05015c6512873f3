/*
 * Works out which font file serves a character and remembers every answer, including that none
 * does. A lookup tries the character's preferred files, then the files already open, and lists the
 * folders for what is left. Results gather in a local list first and are then written to the
 * sources and answers, which the two getters read. Open files are kept for the life of the object
 * because each published source holds a span into its file's mapping. Names that gave no usable
 * font are remembered too, so they are not tried again.
 */
#include "wizard/fonts/system_fonts.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

#include <spdlog/spdlog.h>

#include "system/elevation.h"
#include "system/logging.h"
#include "system/file_listing.h"
#include "system/mapped_file.h"
#include "common/text.h"
#include "wizard/fonts/font_face.h"
#include "wizard/fonts/font_preferences.h"

namespace tamrik {

namespace {

// Returns an empty string on failure, which the callers take as "no such folder". The path is not
// checked for existence, so it may name a folder that is not there.
std::string known_folder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::string result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path != nullptr) {
        result = to_utf8(path);
    }
    // The shell asks for this call after a failure as well; freeing null does nothing.
    CoTaskMemFree(path);
    return result;
}

// TrueType files and collections; the rasteriser reads no other kind reliably.
bool is_truetype_file(std::string_view name) {
    // The last dot counts, so "a.b.TTF" has the extension ".TTF" and passes.
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = name.substr(dot);
    return equal_ignoring_ascii_case(extension, ".ttf") || equal_ignoring_ascii_case(extension, ".ttc");
}

std::string codepoint_names(const std::vector<char32_t>& codepoints) {
    std::string text;
    for (char32_t c : codepoints) {
        if (!text.empty()) text += ' ';
        // At least four hex digits: 0x5D0 becomes U+05D0, 0x1F600 becomes U+1F600.
        text += fmt::format("U+{:04X}", static_cast<std::uint32_t>(c));
    }
    return text;
}

}  // namespace

// Held through unique_ptr, so the raw pointers look_up collects stay valid while open_ grows.
// Members are destroyed in reverse order: the face goes before the mapping it was opened on.
struct SystemFonts::OpenFont {
    std::string name;
    std::string path;
    MappedFile file;
    FontFace face;
    std::optional<std::size_t> source;  // set once it serves a code point
};

// The order matters: open_named takes the first folder that has a usable file of the wanted name.
std::vector<std::string> system_font_folders() {
    std::vector<std::string> folders;
    if (auto fonts = known_folder(FOLDERID_Fonts); !fonts.empty()) folders.push_back(std::move(fonts));
    // The user's own font folder is writable by every program the user runs;
    // an elevated wizard does not parse fonts planted there with its rights.
    if (is_process_elevated()) return folders;
    if (auto local = known_folder(FOLDERID_LocalAppData); !local.empty()) {
        folders.push_back(join_path(local, "Microsoft\\Windows\\Fonts"));
    }
    return folders;
}

SystemFonts::SystemFonts() : SystemFonts(system_font_folders()) {}
SystemFonts::SystemFonts(std::vector<std::string> folders) : folders_(std::move(folders)) {}
// Defined here because destroying open_ needs the complete OpenFont, which the header only
// declares.
SystemFonts::~SystemFonts() = default;

// Opens a font by file name, or returns the one already open under it. A missing or unusable file
// in one folder lets the next folder try; the name counts as unreadable once all of them failed.
SystemFonts::OpenFont* SystemFonts::open_named(const std::string& name) {
    for (const auto& font : open_) {
        if (equal_ignoring_ascii_case(font->name, name)) return font.get();
    }
    for (const auto& known : unreadable_) {
        if (equal_ignoring_ascii_case(known, name)) return nullptr;
    }
    for (const std::string& folder : folders_) {
        const std::string path = join_path(folder, name);
        auto file = MappedFile::open(path);
        if (!file) continue;
        auto face = FontFace::open(file->bytes());
        if (!face) continue;
        open_.push_back(std::make_unique<OpenFont>(OpenFont{name, path, std::move(*file), std::move(*face), {}}));
        return open_.back().get();
    }
    unreadable_.push_back(name);
    return nullptr;
}

// Nothing is written to answers_ until the search is over, so until then a missing entry means
// "new in this call".
void SystemFonts::look_up(std::span<const char32_t> codepoints) {
    std::vector<char32_t> wanted;
    std::vector<std::pair<char32_t, OpenFont*>> found;
    for (char32_t c : codepoints) {
        // A stored nullopt counts as an answer too, which is what stops a repeated search.
        if (answers_.contains(c)) continue;
        OpenFont* serving = nullptr;
        for (std::string_view name : preferred_font_files(c)) {
            OpenFont* font = open_named(std::string(name));
            // A preferred file that lacks the glyph stays open and becomes a candidate for the
            // loop over open files below.
            if (font != nullptr && font->face.has_glyph(c)) {
                serving = font;
                break;
            }
        }
        // A file already in use for another script often has this one too.
        for (auto it = open_.begin(); serving == nullptr && it != open_.end(); ++it) {
            if ((*it)->face.has_glyph(c)) serving = it->get();
        }
        if (serving != nullptr) {
            found.emplace_back(c, serving);
        } else {
            wanted.push_back(c);
        }
    }
    if (!wanted.empty()) {
        // The scan appends to open_, so the entries from this index on are the ones it added.
        const std::size_t before = open_.size();
        scan_folders(wanted);
        for (std::size_t i = before; i < open_.size(); ++i) {
            OpenFont* font = open_[i].get();
            // Goes over the whole request because scan_folders has removed the characters it
            // served from `wanted`. A character already in `found` is skipped, so the earliest
            // file keeps it.
            for (char32_t c : codepoints) {
                if (!answers_.contains(c) && font->face.has_glyph(c) &&
                    std::none_of(found.begin(), found.end(), [c](const auto& f) { return f.first == c; })) {
                    found.emplace_back(c, font);
                }
            }
        }
    }

    // One line per file that serves new characters, one for those none has.
    std::vector<std::pair<OpenFont*, std::vector<char32_t>>> by_font;
    for (const auto& [c, font] : found) {
        // A file gets its source entry with the first character it serves and reuses that index
        // afterwards. Indexes survive the growth of sources_, where pointers would not.
        if (!font->source) {
            font->source = sources_.size();
            sources_.push_back(FontSource{font->path, font->file.bytes(), 0, font->face.line_height_in_ems()});
        }
        answers_[c] = font->source;
        auto group = std::find_if(by_font.begin(), by_font.end(), [font](const auto& g) { return g.first == font; });
        if (group == by_font.end()) group = by_font.insert(by_font.end(), {font, {}});
        group->second.push_back(c);
    }
    std::vector<char32_t> unserved;
    for (char32_t c : codepoints) {
        // Must follow the loop over `found`: whatever has no answer by now is served by no font.
        // Storing nullopt at once also keeps a repeated character from being reported twice.
        if (!answers_.contains(c)) {
            answers_[c] = std::nullopt;
            unserved.push_back(c);
        }
    }
    const auto log = logger_for("fonts");
    for (const auto& [font, served] : by_font) {
        log->debug("glyphs from {}: {}", font->path, codepoint_names(served));
    }
    if (!unserved.empty()) log->debug("no font has {}", codepoint_names(unserved));
}

// Opens further files until each wanted character has one, and removes the served characters from
// `wanted`. What remains at the end was found in none of the files tried here.
void SystemFonts::scan_folders(std::vector<char32_t>& wanted) {
    for (const std::string& folder : folders_) {
        auto names = folder_entry_names(folder);
        if (!names) continue;
        // Sorting makes the choice between several suitable files in a folder independent of the
        // listing order.
        std::sort(names->begin(), names->end());
        for (const std::string& name : *names) {
            if (wanted.empty()) return;
            if (!is_truetype_file(name)) continue;
            const bool known = std::any_of(open_.begin(), open_.end(),
                                           [&](const auto& f) { return equal_ignoring_ascii_case(f->name, name); }) ||
                               std::any_of(unreadable_.begin(), unreadable_.end(),
                                           [&](const auto& n) { return equal_ignoring_ascii_case(n, name); });
            if (known) continue;
            const std::string path = join_path(folder, name);
            auto file = MappedFile::open(path);
            auto face = file ? FontFace::open(file->bytes()) : std::nullopt;
            if (!face) {
                unreadable_.push_back(name);
                continue;
            }
            // Characters the face lacks move to the front, those it has to the back. With three
            // wanted and one served, two stay in front and the erase below cuts off the third.
            const auto served = std::partition(wanted.begin(), wanted.end(),
                                               [&](char32_t c) { return !face->has_glyph(c); });
            if (served == wanted.end()) continue;  // closed again: it serves none of them
            wanted.erase(served, wanted.end());
            open_.push_back(std::make_unique<OpenFont>(OpenFont{name, path, std::move(*file), std::move(*face), {}}));
        }
    }
}

// Gives nullopt both for a character no font has and for one not yet looked up.
std::optional<std::size_t> SystemFonts::source_of(char32_t codepoint) const {
    const auto it = answers_.find(codepoint);
    return it != answers_.end() ? it->second : std::nullopt;
}

// The index is not checked and must come from source_of. A later look_up may grow sources_ and so
// invalidate the returned reference.
const FontSource& SystemFonts::source(std::size_t index) const { return sources_[index]; }

}  // namespace tamrik
