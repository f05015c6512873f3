#include "console/command_output.h"

#include "common/product.h"
#include "system/message_box.h"
#include "system/parent_console.h"
#include "system/std_output.h"

namespace tamrik {
namespace {

// A box has no use for the blank lines that end the console form.
std::string_view without_final_line_feeds(std::string_view text) {
    while (text.ends_with('\n')) text.remove_suffix(1);
    return text;
}

}  // namespace

void show_command_output(std::string_view text) {
    reach_parent_console();
    if (stdout_reaches_anything()) write_stdout(text);
    else show_message_box(SETUP_TITLE, without_final_line_feeds(text), MessageKind::Information);
}

void show_command_error(std::string_view text) {
    reach_parent_console();
    if (stderr_reaches_anything()) write_stderr(text);
    else show_message_box(SETUP_TITLE, without_final_line_feeds(text), MessageKind::Error);
}

}  // namespace tamrik
