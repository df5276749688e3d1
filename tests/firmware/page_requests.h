#pragma once
// What a boot loader's page requests show: which pages were written or read, in what order, and
// that a page whose answer was lost was asked for again. A procedure asks for each page once;
// only an answer lost, or come too late for the procedure's time-out (a busy machine), makes it
// ask for that page once more.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "devsim/avr_boot_loader.h"

namespace firmware::test {

using Pages = std::vector<uint32_t>;

// The pages of 128 bytes from address 0 up to end, one after another.
inline Pages pagesUpTo(uint32_t end) {
  Pages pages;
  for (uint32_t address = 0; address < end; address += 128) pages.push_back(address);
  return pages;
}

// The pages of the requests with this command whose answer went out, oldest first, a page
// answered again right after itself counted once: the loader takes a page again when the answer
// it gave came after the procedure had given up on it. Each page once, in order, when the
// procedure went through the pages one after another.
inline Pages answeredPages(const std::vector<devsim::PageRequest>& requests, uint8_t command) {
  Pages pages;
  for (const devsim::PageRequest& request : requests)
    if (request.command == command && !request.answerLost && (pages.empty() || pages.back() != request.address))
      pages.push_back(request.address);
  return pages;
}

// The requests whose answer was lost.
inline std::vector<devsim::PageRequest> lostAnswers(const std::vector<devsim::PageRequest>& requests) {
  std::vector<devsim::PageRequest> lost;
  std::copy_if(requests.begin(), requests.end(), std::back_inserter(lost),
               [](const devsim::PageRequest& request) { return request.answerLost; });
  return lost;
}

// Every page whose answer was lost was asked for again at once: the next request with the same
// command is for the same page, and its answer went out.
inline bool lostPagesAskedAgain(const std::vector<devsim::PageRequest>& requests) {
  for (auto it = requests.begin(); it != requests.end(); ++it) {
    if (!it->answerLost) continue;
    const auto next = std::find_if(it + 1, requests.end(),
                                   [&](const devsim::PageRequest& later) { return later.command == it->command; });
    if (next == requests.end() || next->address != it->address || next->answerLost) return false;
  }
  return true;
}

// Every page request (a write or a read) right behind a load address of its own, given the
// command bytes of the requests, oldest first.
inline bool everyPageAddressed(const std::vector<uint8_t>& commands) {
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const bool page = commands[i] == devsim::stk500::kProgramPage || commands[i] == devsim::stk500::kReadPage;
    if (page && (i == 0 || commands[i - 1] != devsim::stk500::kLoadAddress)) return false;
  }
  return true;
}

}  // namespace firmware::test
