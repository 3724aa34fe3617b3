// A stand-in for the index layer in the engine's own tests: an "index" on one character field
// of a table, kept as a sorted list rebuilt from the file whenever it is positioned. Enough for
// navigation in key order and relations, without NTX files. The filter layer is the real one.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/fields.h"
#include "engine/navigation.h"
#include "engine/record_io.h"
#include "engine/relations.h"
#include "engine/seams.h"
#include "expr/expression_layer.h"

namespace kordin::testing {

// Plugs sorted key lists into the engine's navigation and relation hooks for as long as the object
// lives. The constructor starts with no lists and sets the hooks; order() then adds a list for an
// open work area and makes its place in the vector the selected index. Top, bottom, find and seek
// rebuild the list from the stored records, while skip and key_record use it as last built, so one
// of the former has to come first. The lists are static, so only one object can be in use at a
// time.
class FakeIndexes {
 public:
  FakeIndexes() {
    state() = State{};
    engine::IndexNavigation navigation;
    navigation.index_top = [](int d) { return at(d).top(); };
    navigation.index_bottom = [](int d) { return at(d).bottom(); };
    navigation.index_skip = [](int d, int32_t n, int32_t* moved) {
      *moved = at(d).skip(n);
      // The result is -1 only when the move went against the request. With three keys and `at` at
      // 3 after a failed search, a skip of 1 is clamped to place 2, which gives moved = -1.
      return n != 0 && *moved == -n ? -1 : 0;
    };
    navigation.index_key_record = [](int d) { return at(d).key_record(); };
    navigation.index_find_entry = [](int d, int32_t r) { return at(d).find(r); };
    engine::set_index_navigation(navigation);
    engine::RelationIndex relation;
    relation.seek = [](int d, std::string_view text, std::string* key) {
      *key = std::string(text);
      return at(d).seek(*key);
    };
    relation.key_record = navigation.index_key_record;
    relation.skip = [](int d, int32_t n) { return at(d).skip(n); };
    // The key comes from the work area's current record, not from the place in the list.
    relation.record_key = [](int d, std::string* key) { return *key = at(d).buffer_key(), true; };
    engine::set_relation_index(relation);
    expr::install_expression_layer();
  }
  ~FakeIndexes() {
    engine::set_index_navigation({});
    engine::set_relation_index({});
  }
  FakeIndexes(const FakeIndexes&) = delete;
  FakeIndexes& operator=(const FakeIndexes&) = delete;

  // Orders work area `number` (1-based) by the field and selects that order.
  void order(int number, const char* field) {
    state().indexes.push_back(Index{number - 1, field, {}, 0});
    engine::work_area_at(number - 1)->selected_index = static_cast<int16_t>(state().indexes.size() - 1);
  }

 private:
  struct Index {
    int area;
    std::string field;
    std::vector<std::pair<std::string, int32_t>> keys;
    size_t at = 0;

    // The key is the field's full width, trailing blanks included. The field must exist in the
    // area.
    std::string key_of(const char* record) const {
      const engine::FieldRef ref = engine::find_field_in(area, field, false);
      const engine::FieldDescriptor* d = engine::field_descriptor(ref);
      return std::string(record + d->offset, d->length);
    }
    std::string buffer_key() const { return key_of(engine::work_area_at(area)->record); }
    void build() {
      engine::WorkArea& a = *engine::work_area_at(area);
      keys.clear();
      const int32_t count = engine::record_count(a);
      for (int32_t n = 1; n <= count; ++n) {
        engine::read_stored_record(a, n);
        keys.emplace_back(key_of(a.record_buffers), n);
      }
      // Records were added in rising order, and a stable sort keeps that order among equal keys.
      // seek() relies on it when it compares key and record number as a pair.
      std::stable_sort(keys.begin(), keys.end(),
                       [](const auto& x, const auto& y) { return x.first < y.first; });
    }
    int top() { build(); at = 0; return keys.empty() ? 3 : 0; }
    int bottom() { build(); at = keys.empty() ? 0 : keys.size() - 1; return keys.empty() ? 3 : 0; }
    int32_t skip(int32_t n) {
      if (keys.empty()) return 0;
      // Added in 64 bits, so a very large `n` cannot overflow before the clamp.
      const int64_t target = std::clamp<int64_t>(static_cast<int64_t>(at) + n, 0, static_cast<int64_t>(keys.size()) - 1);
      const auto moved = static_cast<int32_t>(target - static_cast<int64_t>(at));
      at = static_cast<size_t>(target);
      return moved;
    }
    int32_t key_record() const { return at < keys.size() ? keys[at].second : 0; }
    // On failure `at` stays one past the last key, and key_record() then gives 0.
    int find(int32_t record) {
      build();
      for (at = 0; at < keys.size(); ++at) if (keys[at].second == record) return 0;
      return -3;
    }
    // Record numbers start at 1, so the pair (key, 0) lands on the first of several equal keys.
    // Results: 0 exact, 1 the key found begins with the text, 2 a larger key, 3 past the last.
    // With "ALICE" and "BOB" padded to ten, "BO" gives 1, "AX" gives 2 and "Z" gives 3.
    int seek(const std::string& key) {
      build();
      at = static_cast<size_t>(std::lower_bound(keys.begin(), keys.end(), std::make_pair(key, 0)) - keys.begin());
      if (at == keys.size()) return 3;
      if (keys[at].first == key) return 0;
      return keys[at].first.compare(0, key.size(), key) == 0 ? 1 : 2;
    }
  };
  struct State {
    std::vector<Index> indexes;
  };
  static State& state() {
    static State s;
    return s;
  }
  static Index& at(int descriptor) { return state().indexes[static_cast<size_t>(descriptor)]; }
};

}  // namespace kordin::testing
