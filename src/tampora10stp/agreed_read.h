#pragma once
// What a dialog opens on, and sends beside the person's choice, must be the controller's values. A
// read proved in step is the answer to its own request, but noise may still have changed one
// digit of it: a value counts only when two reads gave it (agreement.h).

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "tampora10stp/agreement.h"
#include "tampora10stp/form_main.h"

namespace tampora10stp {

// Reads until two reads agree (Agreement): the values they agree on. Nothing when a read fails
// (`read` gives false) or when no two agree.
template <typename Values>
std::optional<Values> readAgreed(const std::function<bool(Values&)>& read) {
  Agreement<Values> agreement;
  while (!agreement.spent()) {
    Values values{};
    if (!read(values)) return std::nullopt;
    if (std::optional<Values> agreed = agreement.take(std::move(values))) return agreed;
  }
  return std::nullopt;
}

// One exchange into fresh Values, each time proven in step (TForm_Main::readProven), until two
// reads agree.
template <typename Values>
std::optional<Values> readProvenAgreed(TForm_Main& window, const std::function<uint8_t(Values&)>& read) {
  return readAgreed<Values>([&](Values& values) { return window.readProven({[&] { return read(values); }}); });
}

}  // namespace tampora10stp
