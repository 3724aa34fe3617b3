#include "bulk/driver_code_pages.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/kernel/code_pages.h"

namespace kordin::bulk {

namespace {

// Language-driver bytes and the code pages they name, by byte.
constexpr std::pair<uint8_t, int> kDrivers[] = {
    {0x01, 437},  {0x02, 850},   {0x03, 1252},  {0x04, 10000}, {0x08, 865},  {0x09, 437},  {0x0A, 850},
    {0x0B, 437},  {0x0D, 437},   {0x0E, 850},   {0x0F, 437},   {0x10, 850},  {0x11, 437},  {0x12, 850},
    {0x14, 850},  {0x15, 437},   {0x16, 850},   {0x17, 865},   {0x18, 437},  {0x19, 437},  {0x1A, 850},
    {0x1B, 437},  {0x1C, 863},   {0x1D, 850},   {0x1F, 852},   {0x22, 852},  {0x23, 852},  {0x24, 860},
    {0x25, 850},  {0x26, 866},   {0x37, 850},   {0x40, 852},   {0x50, 874},  {0x57, 1252}, {0x58, 1252},
    {0x59, 1252}, {0x64, 852},   {0x65, 866},   {0x66, 865},   {0x67, 861},  {0x69, 620},  {0x6A, 737},
    {0x6B, 857},  {0x6C, 863},   {0x7C, 874},   {0x7D, 1255},  {0x7E, 1256}, {0x86, 737},  {0x87, 852},
    {0x88, 857},  {0x96, 10007}, {0x97, 10029}, {0x98, 10006}, {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254},
    {0xCB, 1253}, {0xCC, 1257},
};

}  // namespace

int code_page_of_driver(uint8_t driver) {
  const auto found = std::find_if(std::begin(kDrivers), std::end(kDrivers),
                                  [driver](const auto& entry) { return entry.first == driver; });
  if (found == std::end(kDrivers)) return 0;
  return kernel::code_page_table(found->second) ? found->second : 0;
}

}  // namespace kordin::bulk
