/*
 * Builds command-line text whose backslashes survive splitting: they are literal unless a run of
 * them meets a double quote, so each run is counted before it is written.
 */
#include "common/argument_quoting.h"

namespace tamrik {

std::string quote_arg(std::string_view arg) {
    // An empty argument must become a pair of quotes, or it would vanish from the joined line.
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos)
        return std::string(arg);
    std::string out = "\"";
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < arg.size() && arg[i] == '\\') {
            ++backslashes;
            ++i;
        }
        if (i == arg.size()) {
            // Doubled so the closing quote stays a delimiter.
            out.append(backslashes * 2, '\\');
            break;
        }
        if (arg[i] == '"') {
            // One backslash before a quote becomes three: two read back as one, the third escapes
            // the quote.
            out.append(backslashes * 2 + 1, '\\');
            out.push_back('"');
        } else {
            out.append(backslashes, '\\');
            out.push_back(arg[i]);
        }
    }
    out.push_back('"');
    return out;
}

std::string join_quoted(const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) out.push_back(' ');
        out += quote_arg(args[i]);
    }
    return out;
}

}  // namespace tamrik
