#include "command_line_splitter.h"

namespace tamrik::test {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> split_command_line(std::string_view line) {
    std::vector<std::string> args;
    std::size_t i = 0;

    // The program name: up to the next quote when it starts with one, else up
    // to the first blank. No escapes.
    std::string program;
    if (i < line.size() && line[i] == '"') {
        ++i;
        while (i < line.size() && line[i] != '"') program.push_back(line[i++]);
        if (i < line.size()) ++i;
    } else {
        while (i < line.size() && !is_blank(line[i])) program.push_back(line[i++]);
    }
    args.push_back(std::move(program));

    // The rest: blanks separate outside quotes; 2n backslashes before a quote
    // give n and a quote that opens or closes, 2n+1 give n and a literal quote;
    // other backslashes are literal. Inside quotes, "" gives a literal quote
    // and closes; after a closing quote every third one of a run is literal.
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i == line.size()) return args;

    std::string current;
    int quotes = 0;  // 0 outside quotes, 1 inside
    while (i < line.size()) {
        const char c = line[i];
        if (is_blank(c) && quotes == 0) {
            args.push_back(std::move(current));
            current.clear();
            while (i < line.size() && is_blank(line[i])) ++i;
            if (i == line.size()) return args;
            continue;
        }
        if (c == '\\') {
            std::size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < line.size() && line[i] == '"') {
                current.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    current.push_back('"');
                    ++i;
                    continue;
                }
                // An even run: the quote that follows is a delimiter, below.
            } else {
                current.append(backslashes, '\\');
                continue;
            }
        }
        if (line[i] == '"') {
            ++quotes;
            ++i;
            while (i < line.size() && line[i] == '"') {
                if (++quotes == 3) {
                    current.push_back('"');
                    quotes = 0;
                }
                ++i;
            }
            if (quotes == 2) quotes = 0;
            continue;
        }
        current.push_back(line[i++]);
    }
    args.push_back(std::move(current));
    return args;
}

}  // namespace tamrik::test
