#include "index/page_copies.h"

#include <cstring>
#include <memory>
#include <vector>

#include "base/prefetch.h"
#include "index/ntx_layout.h"

namespace kordin::index {

namespace {

// 64 MB: every page of an index of about a million short keys, twice over, so that a long run
// of updates to it can park most of the pages it changes.
constexpr uint32_t kBudgetPages = 65536;
constexpr uint32_t kParkedPages = kBudgetPages / 4 * 3;
constexpr uint32_t kNone = UINT32_MAX;
constexpr uint32_t kChunk = 256;  // slots made at once
constexpr size_t kRunPages = 64;  // parked pages written at once, at most

struct Copy {
  HFILE file = -1;          // -1: the slot is free
  uint32_t address = 0;
  bool used = false;        // read since the clock hand last passed
  bool parked = false;      // changed here, not yet in the file
  uint8_t page[kPageSize];
};

// Room is made the way of a clock: the hand passes over the copies, sparing (once) those used
// since it last passed, and takes the first that was not. Unlike a list of uses, a hit touches
// nothing but its own copy.
class PageCopies {
 public:
  bool copy(HFILE file, uint32_t address, uint8_t* page, bool* parked) {
    const uint32_t slot = find(file, address);
    if (slot == kNone) return false;
    Copy& entry = at(slot);
    std::memcpy(page, entry.page, kPageSize);
    entry.used = true;
    *parked = entry.parked;
    return true;
  }

  const uint8_t* fetch(HFILE file, uint32_t address) const {
    const uint32_t slot = find(file, address);
    if (slot == kNone) return nullptr;
    const uint8_t* bytes = at(slot).page;
    base::prefetch_range(bytes, kPageSize);
    return bytes;
  }

  bool park(HFILE file, uint32_t address, const uint8_t* page) {
    const uint32_t slot = find(file, address);
    const bool already = slot != kNone && at(slot).parked;
    if (!already && parked_count_ >= kParkedPages) return false;
    keep(file, address, page);
    mark_parked(find(file, address), true);
    return true;
  }

  bool write_parked(HFILE file, const PageRunWriter& write) {
    if (file < 0 || static_cast<size_t>(file) >= files_.size()) return true;
    // Most releases have nothing parked: the file's table is walked only when something is.
    if (parked_in_file_[static_cast<size_t>(file)] == 0) return true;
    // The table runs in page order: pages that follow each other go out in one write.
    const std::vector<uint32_t>& slots = files_[static_cast<size_t>(file)];
    std::vector<uint32_t> run;
    for (size_t number = 0; number <= slots.size(); ++number) {
      const uint32_t slot = number < slots.size() ? slots[number] : kNone;
      if (slot != kNone && at(slot).parked && run.size() < kRunPages) {
        run.push_back(slot);
        continue;
      }
      if (!run.empty() && !write_run(run, write)) return false;
      run.clear();
      if (slot != kNone && at(slot).parked) run.push_back(slot);
    }
    return true;
  }

  void keep(HFILE file, uint32_t address, const uint8_t* page) {
    uint32_t slot = find(file, address);
    if (slot == kNone) {
      slot = take_slot();
      Copy& entry = at(slot);
      entry.file = file;
      entry.address = address;
      std::vector<uint32_t>& slots = slots_of(file);
      const size_t number = address / kPageSize;
      if (number >= slots.size()) slots.resize(number + 1, kNone);
      slots[number] = slot;
    }
    Copy& entry = at(slot);
    entry.used = true;
    mark_parked(slot, false);
    std::memcpy(entry.page, page, kPageSize);
  }

  void forget(HFILE file, uint32_t address) {
    const uint32_t slot = find(file, address);
    if (slot != kNone) release(slot);
  }

  void forget_file(HFILE file) {
    if (file < 0 || static_cast<size_t>(file) >= files_.size()) return;
    std::vector<uint32_t>& slots = files_[static_cast<size_t>(file)];
    for (const uint32_t slot : slots) {
      if (slot != kNone) free_slot(slot);
    }
    std::vector<uint32_t>().swap(slots);
  }

 private:
  // Page number -> slot, kNone where nothing is kept; one table a file handle.
  std::vector<uint32_t>& slots_of(HFILE file) {
    const auto index = static_cast<size_t>(file);
    if (index >= files_.size()) {
      files_.resize(index + 1);
      parked_in_file_.resize(index + 1, 0);
    }
    return files_[index];
  }

  uint32_t find(HFILE file, uint32_t address) const {
    if (file < 0 || static_cast<size_t>(file) >= files_.size()) return kNone;
    const std::vector<uint32_t>& slots = files_[static_cast<size_t>(file)];
    const size_t number = address / kPageSize;
    return number < slots.size() ? slots[number] : kNone;
  }

  // A free slot: a new one within the budget, else the one the clock hand gives up.
  uint32_t take_slot() {
    if (!free_.empty()) {
      const uint32_t slot = free_.back();
      free_.pop_back();
      return slot;
    }
    if (made_ < kBudgetPages) {
      if (made_ % kChunk == 0) chunks_.push_back(std::make_unique<Copy[]>(kChunk));
      return made_++;
    }
    for (;;) {
      hand_ = (hand_ + 1) % made_;
      Copy& entry = at(hand_);
      if (entry.parked) continue;  // at most half the copies: the hand finds another
      if (entry.used) {
        entry.used = false;
        continue;
      }
      release(hand_);
      free_.pop_back();
      return hand_;
    }
  }

  bool write_run(const std::vector<uint32_t>& run, const PageRunWriter& write) {
    run_pages_.resize(run.size() * kPageSize);
    for (size_t i = 0; i < run.size(); ++i) {
      std::memcpy(run_pages_.data() + i * kPageSize, at(run[i]).page, kPageSize);
    }
    const auto count = static_cast<uint32_t>(run.size());
    if (!write(at(run.front()).address, run_pages_.data(), count)) return false;
    for (const uint32_t slot : run) mark_parked(slot, false);
    return true;
  }

  // Drops the slot from its file's table and makes it free.
  void release(uint32_t slot) {
    const Copy& entry = at(slot);
    const auto index = static_cast<size_t>(entry.file);
    if (index < files_.size() && entry.address / kPageSize < files_[index].size()) {
      files_[index][entry.address / kPageSize] = kNone;
    }
    free_slot(slot);
  }

  void free_slot(uint32_t slot) {
    mark_parked(slot, false);
    at(slot).file = -1;
    at(slot).used = false;
    free_.push_back(slot);
  }

  void mark_parked(uint32_t slot, bool parked) {
    Copy& entry = at(slot);
    if (entry.parked == parked) return;
    entry.parked = parked;
    const int change = parked ? 1 : -1;
    parked_count_ += change;
    parked_in_file_[static_cast<size_t>(entry.file)] += change;
  }

  Copy& at(uint32_t slot) { return chunks_[slot / kChunk][slot % kChunk]; }
  const Copy& at(uint32_t slot) const { return chunks_[slot / kChunk][slot % kChunk]; }

  std::vector<std::unique_ptr<Copy[]>> chunks_;  // the slots, made a chunk at a time
  uint32_t made_ = 0;
  std::vector<uint32_t> free_;
  std::vector<std::vector<uint32_t>> files_;
  std::vector<uint32_t> parked_in_file_;  // parked copies a file handle, beside files_
  std::vector<uint8_t> run_pages_;  // a run of parked pages on its way to the file
  uint32_t hand_ = 0;
  uint32_t parked_count_ = 0;
};

PageCopies& copies() {
  static PageCopies* kept = new PageCopies;  // never destroyed: files may close at exit
  return *kept;
}

}  // namespace

bool copy_kept_page(HFILE file, uint32_t address, uint8_t* page, bool* parked) {
  return copies().copy(file, address, page, parked);
}

const uint8_t* fetch_kept_page(HFILE file, uint32_t address) {
  return copies().fetch(file, address);
}

bool park_page(HFILE file, uint32_t address, const uint8_t* page) {
  return copies().park(file, address, page);
}

bool write_parked_pages(HFILE file, const PageRunWriter& write) {
  return copies().write_parked(file, write);
}

void keep_page(HFILE file, uint32_t address, const uint8_t* page) {
  copies().keep(file, address, page);
}

void forget_page(HFILE file, uint32_t address) { copies().forget(file, address); }

void forget_pages(HFILE file) { copies().forget_file(file); }

}  // namespace kordin::index
