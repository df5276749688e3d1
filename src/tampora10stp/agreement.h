#pragma once
// The rule by which a value read from the controller counts: noise on a line without a checksum
// may turn one character of an answer into another ("1f4" into "1fe", "Ducta10stp" into
// "Ductad0stp") and leave the line in step, so a value counts only when two reads gave it. The
// rule takes the reads one at a time, for a loop that reads them at once (agreed_read.h) as for a
// poll that reads one per tick.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace tampora10stp {

// Two reads, and a third when the two differ; no more. Values compare with ==.
template <typename Values>
class Agreement {
 public:
  // Takes one read: the values once two reads gave them.
  std::optional<Values> take(Values values) {
    for (const Values& earlier : taken_)
      if (earlier == values) return values;
    taken_.push_back(std::move(values));
    return std::nullopt;
  }
  // Every read the rule allows was taken and no two agreed.
  bool spent() const { return taken_.size() >= kMostReads; }

 private:
  static constexpr std::size_t kMostReads = 3;
  std::vector<Values> taken_;
};

}  // namespace tampora10stp
