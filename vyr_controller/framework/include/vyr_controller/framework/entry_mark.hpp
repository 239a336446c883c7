// An entry whose text is not a value it takes: a red frame, and a tooltip that says why.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace vyr_framework {

// Marks the entry with the reason, or clears the mark when there is none.
void mark_entry(QWidget& entry, const std::optional<std::string>& reason);

}  // namespace vyr_framework
