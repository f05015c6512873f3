#pragma once
// A message box for a person who started the installer from a shortcut or
// Explorer, where no console shows what the command line would print.
#include <string_view>

namespace tamrik {

enum class MessageKind { Information, Error };

// Shows the text until the person closes the box.
void show_message_box(std::string_view title, std::string_view text, MessageKind kind);

}  // namespace tamrik
