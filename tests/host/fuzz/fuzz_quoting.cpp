// Quoting round trip: any argument list, quoted and joined, then split by the
// system's rules, gives the list back; also through UTF-16, as the
// parameter string travels.
#include "command_line_splitter.h"
#include "common/argument_quoting.h"
#include "common/text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tamrik;
    using fuzz::require;
    // Arguments reach the program as UTF-16 and leave it as UTF-8: take them
    // as the conversion gives them.
    std::vector<std::string> args = fuzz::arguments_from(fuzz::as_text(data, size));
    for (std::string& arg : args) arg = to_utf8(to_wide(arg));

    const std::string parameters = join_quoted(args);
    require(to_utf8(to_wide(parameters)) == parameters, "the parameter string survives UTF-16");

    std::vector<std::string> split = test::split_command_line("setup.exe " + parameters);
    split.erase(split.begin());
    require(split == args, "split(join_quoted(args)) == args");

    for (const std::string& arg : args) {
        std::vector<std::string> one = test::split_command_line("setup.exe " + quote_arg(arg));
        require(one.size() == 2 && one[1] == arg, "one quoted argument is read back alone");
    }
    return 0;
}
