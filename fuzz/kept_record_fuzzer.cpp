// The kept state's page records read from damaged or made-up bytes: a body
// (the part past the digest, which a damaged record reaches only by a
// one-in-2^64 chance) and its rows are read or refused, never read past
// their ends, and what is read is written and read back the same.
//
// The input is a body's length (two bytes, little-endian), the body and the
// rows. The body's last eight bytes are made the rows' digest, as in a body
// written with them: rows of any other bytes are refused before being read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "run/kept_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  using namespace quorvel::run;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const LinkBase base{"/site/docs/page.htm", "/site"};
  static_cast<void>(DecodeKeptPage(bytes, base, KeptParts::kWhole));
  if (size < 2) return 0;

  const std::size_t length = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
  std::string body = bytes.substr(2, length);
  const std::string rows = bytes.substr(2 + length);
  if (body.size() >= 8) {
    const std::uint64_t digest = KeptRowsDigest(rows, base);
    std::memcpy(body.data() + body.size() - 8, &digest, 8);
  }
  KeptPage page;
  if (!DecodeKeptBody(body, rows, base, KeptParts::kWhole, page)) return 0;
  KeptPage findings_only;
  fuzz::Check(DecodeKeptBody(body, {}, base, KeptParts::kFindings, findings_only),
              "a body read whole is read without its rows");
  const StoredPage stored = EncodeKeptPage(page, base);
  const std::optional<KeptPage> again =
      DecodeKeptPage(stored.record, base, KeptParts::kWhole, nullptr, stored.rows);
  fuzz::Check(again.has_value(), "a record written is read");
  fuzz::Check(again->rows == page.rows && again->findings == page.findings &&
                  again->outcome.notices == page.outcome.notices &&
                  again->outcome.findings == page.outcome.findings,
              "a record written is read back the same");
  return 0;
}
