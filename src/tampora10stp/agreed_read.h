#pragma once
// What a dialog opens on, and sends beside the person's choice, must be the controller's values. A
// read proved in step is the answer to its own request, but noise on a line without a checksum
// may still have turned one digit of it into another ("1f4" into "1fe"): a value counts only when
// two reads gave it.

#include <functional>
#include <optional>
#include <vector>

#include "tampora10stp/form_main.h"

namespace tampora10stp {

// Reads twice, and a third time when the two differ: the values two reads agree on. Nothing when
// a read fails (`read` gives false) or when no two agree. Values compare with ==.
template <typename Values>
std::optional<Values> readAgreed(const std::function<bool(Values&)>& read) {
  constexpr int kMostReads = 3;
  std::vector<Values> taken;
  for (int i = 0; i < kMostReads; ++i) {
    Values values{};
    if (!read(values)) return std::nullopt;
    for (const Values& earlier : taken)
      if (earlier == values) return values;
    taken.push_back(values);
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
