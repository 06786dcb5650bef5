// The kept state's page records read from damaged or made-up bytes: a body
// (the part past the digest, which a damaged record reaches only by a
// one-in-2^64 chance) is read or refused, never read past its end, and one
// that is read is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "run/kept_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  using namespace quorvel::run;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const LinkBase base{"/site/docs/page.htm", "/site"};
  static_cast<void>(DecodeKeptPage(bytes, base, KeptParts::kWhole));

  KeptPage page;
  if (!DecodeKeptBody(bytes, base, KeptParts::kWhole, page)) return 0;
  KeptPage findings_only;
  fuzz::Check(DecodeKeptBody(bytes, base, KeptParts::kFindings, findings_only),
              "a body read whole is read without its rows");
  const std::string record = EncodeKeptPage(page, base);
  const std::optional<KeptPage> again = DecodeKeptPage(record, base, KeptParts::kWhole);
  fuzz::Check(again.has_value(), "a record written is read");
  fuzz::Check(again->rows == page.rows && again->findings == page.findings &&
                  again->outcome.notices == page.outcome.notices &&
                  again->outcome.findings == page.outcome.findings,
              "a record written is read back the same");
  return 0;
}
