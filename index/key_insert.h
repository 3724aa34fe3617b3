// Entering entries into an index: finding the leaf an entry (key, record) belongs in, putting
// it there, splitting full pages on the way up and growing a new root when the root splits.
//
// Entries are ordered by key and, among equal keys, by record number. Updates run under the
// index lock; each sets the header's version to the known version + 1, and releasing the index
// writes the changed pages and the header.
#pragma once

#include <cstdint>

namespace kordin::index {

enum KeyResult : int {
  kKeyDone = 0,        // inserted or deleted
  kKeyNotPresent = 1,  // delete_key: no such entry
  kKeyPresent = 2,     // insert_key: the entry is there already
  kKeySkipped = 3,     // insert_key: the record fails the index condition
  kKeyFailed = -1,     // error reported
  kKeyBusy = -2,       // another program holds the index lock
};

// Inserts (key, record) when the record in the owning work area's buffer satisfies the index
// condition (evaluated only when the index has one). `key` is key-length bytes.
int insert_key(int descriptor, const uint8_t* key, uint32_t record);

// The same without the condition: for an entry known to belong (a re-inserted separator).
int insert_entry(int descriptor, const uint8_t* key, uint32_t record);

// Locks the index for an update (reads may go without the lock; changes never do): 0,
// kKeyBusy or kKeyFailed.
int lock_for_update(int descriptor);

// Marks an update: the header's version becomes the known version + 1.
void mark_update(int descriptor);

// From the current branch item, descends into its left subtree to the greatest key (always in
// a leaf), which becomes current. 0, or -1 after an error (928 when there is no such key).
int step_to_predecessor(int descriptor);

}  // namespace kordin::index
