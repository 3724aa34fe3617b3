// The demo's own tables: customers and orders made from nothing, with memos, indexes and a
// relation, then copied, appended, summed, deleted from, packed and zapped.
#include <cstdio>
#include <filesystem>
#include <string>

#include "demo.h"
#include "kordin.h"
#include "session.h"
#include "code_pages.h"

namespace kordin_tool {

namespace {

namespace fs = std::filesystem;

// An empty note means that the record gets no memo.
struct Customer {
  const char *number, *name, *city, *note;
};
struct Order {
  const char *number, *customer;
  double amount;
  const char* note;
};

// Tomas Berg, C002, has no order below, which gives the relation a customer without a match.
constexpr Customer kCustomers[] = {
    {"C001", "Ines Moreau", "Lyon", "Pays on time; prefers e-mail."},
    {"C002", "Tomas Berg", "Oslo", ""},
    {"C003", "Ada Quist", "Delft", "Asked for a catalogue in Dutch."},
};
// C001 and C003 have two orders each, so the relation has to settle on one of them. The amounts
// add up to 515.45, and those of C003 to 130.45.
constexpr Order kOrders[] = {
    {"O-101", "C003", 120.50, "Two boxes, fragile."},
    {"O-102", "C001", 75.00, ""},
    {"O-103", "C003", 9.95, "Sample only."},
    {"O-104", "C001", 310.00, "Express delivery."},
};

std::string field(const char* name) { return decode(text_of(KDFIELDTRIM(name)), code_page_by_number(1252)); }
std::string memo(const char* name) { return decode(text_of(KDMEMOREAD(name, 0)), code_page_by_number(1252)); }

void create_tables(const std::string& customers, const std::string& orders) {
  heading("Creating tables: KDCREATEDBF");
  // Each field takes exactly 16 characters with nothing between fields: the name padded to 10, the
  // type letter, then length and decimals in fixed columns. A lost blank would shift every field
  // after it. The count given to KDCREATEDBF must match the number of pieces.
  const std::string customer_fields = std::string("CUSTNO    C  4 0") + "NAME      C 20 0" +
                                      "CITY      C 12 0" + "NOTES     M 10 0";
  const std::string order_fields = std::string("ORDNO     C  5 0") + "CUSTNO    C  4 0" +
                                   "AMOUNT    N  8 2" + "NOTES     M 10 0";
  std::printf("KDCREATEDBF(customers, 4 fields) -> %d\n",
              KDCREATEDBF(customers.c_str(), 4, customer_fields.c_str()));
  std::printf("KDCREATEDBF(orders, 4 fields) -> %d\n",
              KDCREATEDBF(orders.c_str(), 4, order_fields.c_str()));
}

void fill_tables(const std::string& customers, const std::string& orders) {
  heading("Records and memos: KDAPPENDBLANK, KDREPLSTRING, KDREPLMEMO");
  KDUSEDBF(customers.c_str());
  for (const Customer& c : kCustomers) {
    KDAPPENDBLANK();
    KDREPLSTRING("CUSTNO", c.number);
    KDREPLSTRING("NAME", c.name);
    KDREPLSTRING("CITY", c.city);
    KDWRITE();
    // The plain fields are written first, and the memo is then added to the same record, which is
    // still current.
    if (*c.note) KDREPLMEMO("NOTES", c.note);
  }
  // Customers stay open in their own work area, where show_tables finds them later. Orders are now
  // current, so the KDNUMRECS below counts orders.
  KDUSEDBF(orders.c_str());
  for (const Order& o : kOrders) {
    KDAPPENDBLANK();
    KDREPLSTRING("ORDNO", o.number);
    KDREPLSTRING("CUSTNO", o.customer);
    KDREPLDOUBLE("AMOUNT", &o.amount);
    KDWRITE();
    if (*o.note) KDREPLMEMO("NOTES", o.note);
  }
  std::printf("%zu customers and %d orders, with their notes in the memo files\n",
              std::size(kCustomers), KDNUMRECS());
}

// Orders follow customers through an index on the customer number.
void show_relation(const fs::path& folder, int16_t customers, int16_t orders) {
  heading("Indexes and a relation: KDCREATENTX, KDSETRELATION");
  KDSELECTDBF(orders);
  // The relation looks customers' numbers up in this index, so it has to exist on orders before
  // KDSETRELATION is called.
  std::printf("orders: KDCREATENTX(ordcust, \"CUSTNO\") -> %d\n",
              KDCREATENTX((folder / "ordcust").string().c_str(), "CUSTNO"));
  KDSELECTDBF(customers);
  std::printf("customers: KDCREATENTX(custno, \"CUSTNO\") -> %d\n",
              KDCREATENTX((folder / "custno").string().c_str(), "CUSTNO"));
  std::printf("customers: KDSETRELATION(%d, \"CUSTNO\") -> %d\n", orders,
              KDSETRELATION(orders, "CUSTNO"));
  // The alias is what lets the loop read the related table's fields as "ORD.ORDNO" and
  // "ORD.AMOUNT" while customers stays the current area.
  KDSETALIAS("ORD", orders);
  // Each move in customers takes orders along. C001 shows O-102 with 75.00, C003 shows O-101 with
  // 120.50, and C002 finds nothing, so its order number is empty and "(none)" is printed.
  for (KDTOP(); !KDEOF(); KDSKIP(1)) {
    const std::string order = field("ORD.ORDNO");
    std::printf("  %s %-12s first order: %s %s\n", field("CUSTNO").c_str(), field("NAME").c_str(),
                order.empty() ? "(none)" : order.c_str(), field("ORD.AMOUNT").c_str());
  }
  // Ends the relation, so that later moves in customers leave the position in orders alone.
  KDSETRELATION(0, "");
}

void show_sums(int16_t orders) {
  heading("Sums: KDSUM, with and without a filter");
  KDSELECTDBF(orders);
  double sum = 0;
  // Adds all four orders: 120.50 + 75.00 + 9.95 + 310.00 = 515.45.
  KDSUM("AMOUNT", &sum);
  std::printf("KDSUM(\"AMOUNT\") -> %.2f\n", sum);
  KDFILTER("CUSTNO = \"C003\"");
  // Only O-101 and O-103 pass the filter: 120.50 + 9.95 = 130.45.
  KDSUM("AMOUNT", &sum);
  std::printf("with KDFILTER(CUSTNO = \"C003\") -> %.2f\n", sum);
  // The filter belongs to the orders area, which the copy step uses next and needs with all its
  // records.
  KDFILTERRESET();
}

void show_copy_and_pack(const fs::path& folder, int16_t orders) {
  heading("Copy, append, delete and pack");
  std::error_code error;
  KDSELECTDBF(orders);
  const std::string copy = (folder / "ordcopy").string();
  std::printf("KDCOPY(ordcopy) -> %d (the memos move into ordcopy.dbt)\n", KDCOPY(copy.c_str()));
  // Opening the copy also makes it current, so the appending, deleting, packing and zapping below
  // act on ordcopy and leave orders as it was.
  const int16_t copied = KDUSEDBF(copy.c_str());
  // Four copied records and four appended ones make eight, so the record numbers 2, 3 and 6 below
  // exist.
  const int16_t appended = KDAPPENDFROM((folder / "orders").string().c_str());
  std::printf("ordcopy: KDAPPENDFROM(orders) -> %d, now %d records\n", appended, KDNUMRECS());
  for (const int32_t record : {2, 3, 6}) {
    // KDDELETEREC marks the current record, so each one is gone to first. Marking does not
    // renumber, and the numbers stay right until the pack.
    KDGO(record);
    KDDELETEREC();
  }
  std::printf("ordcopy: records 2, 3 and 6 marked with KDDELETEREC\n");
  KDSETMETERS(0);
  // Removes the three marked records, leaving five of eight. The result is stored first so that
  // KDNUMRECS counts after the pack.
  const int16_t packed = KDPACK(0);
  std::printf("ordcopy: KDPACK(0) -> %d, %d records left:\n", packed, KDNUMRECS());
  for (KDTOP(); !KDEOF(); KDSKIP(1)) {
    std::printf("  %d %s %8s  %s\n", KDRECNO(), field("ORDNO").c_str(), field("AMOUNT").c_str(),
                memo("NOTES").c_str());
  }
  const int16_t removed = KDDELETERANGE(1, 2);
  std::printf("ordcopy: KDDELETERANGE(1, 2) -> %d, %d records left\n", removed, KDNUMRECS());
  const int16_t zapped = KDZAP();
  // With the error code, a memo file that cannot be measured prints as the largest uintmax_t
  // instead of throwing.
  std::printf("ordcopy: KDZAP() -> %d, %d records left, a memo file of %ju bytes\n", zapped,
              KDNUMRECS(), static_cast<uintmax_t>(fs::file_size(folder / "ordcopy.dbt", error)));
  KDSELECTDBF(copied);
  KDCLOSE();
}

}  // namespace

void show_tables(const fs::path& parent) {
  // A folder of its own is needed because the sample table in the parent folder is called
  // customers as well.
  const fs::path folder = parent / "tables";
  std::error_code error;
  fs::create_directories(folder, error);
  const std::string customers = (folder / "customers").string();
  const std::string orders = (folder / "orders").string();
  create_tables(customers, orders);
  fill_tables(customers, orders);
  // Relies on fill_tables having left both tables open.
  const int16_t customer_area = KDAREADBF(customers.c_str());
  const int16_t order_area = KDAREADBF(orders.c_str());
  show_relation(folder, customer_area, order_area);
  show_sums(order_area);
  show_copy_and_pack(folder, order_area);
  // KDCLOSE works on the selected area. Closing just these two leaves the demo's other tables to
  // the KDCLOSEALL in run_demo.
  for (const int16_t area : {customer_area, order_area}) {
    KDSELECTDBF(area);
    KDCLOSE();
  }
  print_engine_error();
}

}  // namespace kordin_tool
