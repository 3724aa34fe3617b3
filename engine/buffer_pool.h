// The bulk buffer pool: one handle-carrying block for operations that move much data
// (removing a range of records, pack, index building). Pieces are taken from the top of the
// used part and given back all at once by returning to a mark.
#pragma once

#include <cstdint>

namespace kordin::engine {

constexpr int32_t kPoolSize = 64512;  // the size the engine asks for
constexpr int32_t kPoolNoBlock = -2;  // set_up: no block could be had

struct PoolState {
  int32_t total = 0;
  int32_t free = 0;
  int32_t mark = 0;
};

class BufferPool {
 public:
  // Called before an existing pool's block is freed, so that the engine can first write every
  // open work area's pending data (which may live in pool memory).
  using BeforeRelease = void (*)();

  BufferPool() = default;
  BufferPool(const BufferPool&) = delete;
  BufferPool& operator=(const BufferPool&) = delete;

  void set_before_release(BeforeRelease hook) { before_release_ = hook; }

  // Releases any existing pool, then makes one of `size` bytes (only sizes up to 65504 are
  // attempted). Returns the size, 0 for size 0, or kPoolNoBlock (the engine then works without
  // a pool).
  int32_t set_up(int32_t size);
  bool exists() const { return block_ != nullptr; }

  // size × count bytes from the free part, or null when they do not fit. With count >= 2 the
  // piece is aligned first by skipping 16 - (used mod 16) bytes: 16 when already aligned.
  void* take(uint32_t size, uint32_t count);

  int32_t free_bytes() const { return state_.free; }
  void set_mark() { state_.mark = state_.free; }
  void release_to_mark() { state_.free = state_.mark; }
  void release_all() { state_.free = state_.mark = state_.total; }
  PoolState save_state() const { return state_; }
  void restore_state(const PoolState& state) { state_ = state; }

 private:
  uint8_t* block_ = nullptr;
  PoolState state_;
  BeforeRelease before_release_ = nullptr;
};

}  // namespace kordin::engine
