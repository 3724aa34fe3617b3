// Seeking a key: the first entry, in key order, whose key is not less than the search key.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kordin::index {

enum SeekResult : int {
  kSeekExact = 0,     // equal over the whole key length
  kSeekPartial = 1,   // equal over the search key, which is shorter than the key
  kSeekGreater = 2,   // on the first greater key
  kSeekPastEnd = 3,   // every key is less
  kSeekNoEntry = 4,   // index_seek_record: the run of equal keys lacks the record
  kSeekFailed = -1,
  kSeekBusy = -2,     // another program held the index lock for the whole retry time
};

// Locks, descends from the root and lands on the first key not less than the `length` bytes of
// `key` (compared over min(length, key length) bytes). A result code.
int index_seek(int descriptor, const uint8_t* key, size_t length);

// Finds the entry (key, record). Every key equal to the search key is looked at, since other
// programs do not keep equal keys in record order. Found: 0, on the entry. Not found: 1 on the
// first entry of the run with a greater record number, else 4 (on the key after the run, or on
// the last key). A seek result 2 or 3 passes through; -1 and -2 as index_seek.
int index_seek_record(int descriptor, const uint8_t* key, size_t length, uint32_t record);

// The record number of the current key, 0 when the index has no current key.
uint32_t current_record(int descriptor);
// The record of the key `keys` keys after the current one (before it when negative) when the
// current page is a leaf that holds that key, else 0. A hint for reading ahead.
uint32_t record_of_key_ahead(int descriptor, int keys);

// The current item (child, record number, key), null when there is none.
const uint8_t* current_item(int descriptor);

}  // namespace kordin::index
