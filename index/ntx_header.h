// The NTX header page: the checks made on open and the sizing rule of a new index.
#pragma once

#include <cstdint>
#include <string_view>

namespace kordin::index {

// The page shape an index's header gives: every page operation uses these values, since other
// programs may size their pages differently from our rule.
struct Geometry {
  int key_length = 0;
  int item_size = 0;
  int maximum = 0;  // keys per page
  int half = 0;
};

// The half of the sizing rule for a key length: ((1020 div (k + 10)) - 1) div 2.
int half_for_key_length(int key_length);

// The geometry our sizing rule gives a new index (maximum 0 when the key is too long for two
// keys per page).
Geometry size_for_key_length(int key_length);

// The geometry stored in a header copy.
Geometry header_geometry(const uint8_t* header);

// True when the header copy passes the open checks: 0 < key length <= 338, half > 0,
// maximum = 2 x half, item size = key length + 8, signature 6, 262 or 7, a key expression,
// and a condition text behind signature 7.
bool header_is_valid(const uint8_t* header);

// True when the header is valid but for the mark in its signature of an index that must be
// rebuilt before it is read (kSignatureRebuildMark).
bool header_marked_for_rebuild(const uint8_t* header);
// Takes the mark out of the signature: the header as it was before it was marked.
void clear_rebuild_mark(uint8_t* header);

// Signature 262, or the unique flag other programs set beside signature 6, marks an index
// created unique.
bool header_is_unique(const uint8_t* header);

// The index has a condition: a condition text behind our flag at 280 or signature 7 of other
// programs.
bool header_has_condition(const uint8_t* header);

// The keys stand in descending order: other programs' descending flag in byte 280, which is
// theirs behind signature 7, or where no condition text follows the flag.
bool header_is_descending(const uint8_t* header);

// A rebuild sizes the header afresh (size_new_header): this puts back what another program's
// header `old` said in its own way, signature 7 and the descending flag, so that the rebuilt
// file still means the same to it.
void keep_header_marks(uint8_t* header, const uint8_t* old);

// The zero-terminated texts of the header (never past their 256-byte fields).
std::string_view header_key_text(const uint8_t* header);
std::string_view header_condition_text(const uint8_t* header);

uint16_t header_version(const uint8_t* header);
uint32_t header_root(const uint8_t* header);
uint32_t header_free_list(const uint8_t* header);
int header_key_decimals(const uint8_t* header);
void set_header_version(uint8_t* header, uint16_t version);
void set_header_root(uint8_t* header, uint32_t root);
void set_header_free_list(uint8_t* header, uint32_t address);

// Sets up the header copy of a new index: the sizing rule for `key_length`, signature 6, the
// version `known_version` + 1, the texts cut to 255 characters. Returns false (nothing
// reported) when the key length gives fewer than two keys per page.
bool size_new_header(uint8_t* header, int key_length, int decimals, uint16_t known_version,
                     std::string_view key_text, std::string_view condition_text, bool unique);

}  // namespace kordin::index
