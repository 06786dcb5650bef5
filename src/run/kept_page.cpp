/*
 * Encodes one page's kept result as two byte strings and reads them back. KeptBodyWriter writes
 * rows and findings into separate writers as a check produces them. Finish then builds the body
 * from the outcome, the counts, the findings and a digest of the rows. SealKeptPage puts the head
 * and an 8-byte digest, seeded by the page and site root, before the body. DecodeKeptPage checks
 * that digest, reads the head and passes the rest to DecodeKeptBody, which reads as far as
 * KeptParts asks. ShowKeptPage replays a decoded page into a view.
 */
#include "run/kept_page.h"

#include <algorithm>
#include <array>

#include "run/content_digest.h"
#include "run/kept_bytes.h"

namespace quorvel::run {

namespace {

/// Texts many records hold, written as small numbers. Records made with
/// another list cannot be read: changing it needs a new state format.
constexpr std::array<std::string_view, 16> kCommonTextList = {
    "",
    "The hypertext link points to a document that does not exists.",
    "The object refers to a file that does not exist.",
    "Anchor not found in the linked document.",
    "HTM",
    "HTML",
    "PNG",
    "GIF",
    "JPG",
    "SVG",
    "CSS",
    "JS",
    "PDF",
    "notepad.exe",
    "!DOCTYPE tag missing in the top of the document.",
    "<!DOCTYPE",
};

// Built at static initialisation; its table views the array above, which lives as long as the
// program.
const CommonTexts kCommonTexts(kCommonTextList);

// Reading rejects any kind byte above these, so damage never becomes an out-of-range kind.
constexpr std::uint8_t kLastObjectKind = static_cast<std::uint8_t>(ObjectKind::kExcluded);
constexpr std::uint8_t kLastNoticeKind =
    static_cast<std::uint8_t>(RunNotice::Kind::kViewerNotStarted);

// The NUL keeps ("ab", "c") and ("a", "bc") apart, so a record sealed for one page and site root
// fails the digest of another.
std::uint64_t SeedOf(const LinkBase& base) {
  std::string key = base.page;
  key += '\0';
  key += base.site_root;
  return DigestOf(key, 3);
}

bool IsWebRow(ObjectKind kind) {
  return kind == ObjectKind::kWebLink || kind == ObjectKind::kBrokenWebLink;
}

/// How long the start `a` and `b` share is.
std::size_t SharedStart(std::string_view a, std::string_view b) {
  const std::size_t most = std::min(a.size(), b.size());
  std::size_t shared = 0;
  while (shared < most && a[shared] == b[shared]) ++shared;
  return shared;
}

// A row's target is most often near its page: it is written as how much of
// the page's path it starts with and the rest, which is often the link
// itself and then costs a reference to the text written just before.
void WriteRow(ByteWriter& out, const LinkObject& row, std::int64_t& line, const LinkBase& base) {
  // First byte: the kind in the low four bits, 0x10 for src, 0x20 when a size follows and 0x40 for
  // over the size limit. 0x80 stays clear, and ReadRow rejects it when set. In the second byte,
  // 0x04 says a web status follows.
  out.Byte(static_cast<std::uint8_t>(static_cast<std::uint8_t>(row.kind) |
                                     (row.attribute == LinkAttribute::kSrc ? 0x10 : 0) |
                                     (row.size ? 0x20 : 0) | (row.over_size_limit ? 0x40 : 0)));
  out.Byte(static_cast<std::uint8_t>((row.names_document ? 1 : 0) |
                                     (row.repaired_after_run ? 2 : 0) | (row.web ? 4 : 0)));
  out.Text(row.link);
  const std::size_t shared = SharedStart(base.page, row.target);
  // With the page "/docs/a.html", the target "/docs/b.png" is written as 6 and "b.png".
  out.Number(shared);
  out.Text(std::string_view(row.target).substr(shared));
  out.Text(row.extension);
  // Each line is a step from the previous row's line, so rows in order cost about a byte. `line`
  // carries the running value, and both sides start it at 0.
  out.Signed(row.line - line);
  line = row.line;
  out.Signed(row.column);
  if (row.size) out.Number(*row.size);
  if (row.web) {
    const WebLinkStatus& web = *row.web;
    out.Byte(static_cast<std::uint8_t>((web.asked ? 1 : 0) | (web.broken ? 2 : 0) |
                                       (web.excluded ? 4 : 0) | (web.from_cache ? 8 : 0)));
    out.Signed(web.http_status);
    out.Text(web.error);
    out.Text(web.status_text);
    out.Text(web.log_text);
    out.Text(web.redirected_to);
  }
}

// Reads in WriteRow's order. A failed read midway yields zeros and empty texts, so the row may
// hold nonsense, and only the final ok() says whether it is good.
bool ReadRow(ByteReader& in, LinkObject& row, std::int64_t& line, const LinkBase& base) {
  const std::uint8_t flags = in.Byte();
  const std::uint8_t more = in.Byte();
  if ((flags & 0x0F) > kLastObjectKind || (flags & 0x80) != 0 || more > 7) return false;
  row.kind = static_cast<ObjectKind>(flags & 0x0F);
  row.attribute = (flags & 0x10) != 0 ? LinkAttribute::kSrc : LinkAttribute::kHref;
  row.over_size_limit = (flags & 0x40) != 0;
  row.names_document = (more & 1) != 0;
  row.repaired_after_run = (more & 2) != 0;
  row.link = in.Text();
  const std::uint64_t shared = in.Number();
  // `base` must be the page the row was written for. Checking first keeps the assign in bounds.
  if (shared > base.page.size()) return false;
  row.target.assign(base.page, 0, shared);
  row.target += in.Text();
  row.extension = in.Text();
  // A damaged record may hold any step: one past the line numbers' range is
  // damage, not a line.
  if (__builtin_add_overflow(line, in.Signed(), &line)) return false;
  row.line = line;
  row.column = in.Signed();
  if ((flags & 0x20) != 0) row.size = in.Number();
  if ((more & 4) != 0) {
    WebLinkStatus web;
    const std::uint8_t answer = in.Byte();
    if (answer > 15) return false;
    web.asked = (answer & 1) != 0;
    web.broken = (answer & 2) != 0;
    web.excluded = (answer & 4) != 0;
    web.from_cache = (answer & 8) != 0;
    web.http_status = static_cast<int>(in.Signed());
    web.error = in.Text();
    web.status_text = in.Text();
    web.log_text = in.Text();
    web.redirected_to = in.Text();
    row.web = std::move(web);
  }
  return in.ok();
}

void WriteFinding(ByteWriter& out, const KeptFinding& kept, std::int64_t& line) {
  const Finding& finding = kept.finding;
  // Kind in the low three bits, 0x08 for kError (any other severity reads back as kWarning) and
  // 0x10 when a row number follows. ReadFinding rejects any of the top three bits set.
  out.Byte(static_cast<std::uint8_t>(static_cast<std::uint8_t>(finding.kind) |
                                     (finding.severity == Severity::kError ? 0x08 : 0) |
                                     (finding.row ? 0x10 : 0)));
  if (finding.row) out.Number(*finding.row);
  out.Signed(finding.line - line);
  line = finding.line;
  out.Signed(finding.column);
  out.Text(finding.link);
  out.Text(finding.message);
  out.Number(kept.rows_before);
}

bool ReadFinding(ByteReader& in, KeptFinding& kept, std::int64_t& line) {
  Finding& finding = kept.finding;
  const std::uint8_t flags = in.Byte();
  if ((flags & 0x07) >= kFindingKindCount || (flags & 0xE0) != 0) return false;
  finding.kind = static_cast<FindingKind>(flags & 0x07);
  finding.severity = (flags & 0x08) != 0 ? Severity::kError : Severity::kWarning;
  if ((flags & 0x10) != 0) finding.row = in.Number();
  if (__builtin_add_overflow(line, in.Signed(), &line)) return false;
  finding.line = line;
  finding.column = in.Signed();
  finding.link = in.Text();
  finding.message = in.Text();
  kept.rows_before = in.Number();
  return in.ok();
}

void WriteOutcome(ByteWriter& out, const RunOutcome& outcome) {
  out.Number(static_cast<std::uint64_t>(outcome.processed));
  out.Number(static_cast<std::uint64_t>(outcome.warnings));
  out.Number(static_cast<std::uint64_t>(outcome.errors));
  out.Number(static_cast<std::uint64_t>(outcome.rating));
  out.Number(static_cast<std::uint64_t>(outcome.unchecked));
  for (const std::int64_t count : {outcome.web_links.asked, outcome.web_links.broken,
                                   outcome.web_links.from_cache, outcome.web_links.excluded}) {
    out.Number(static_cast<std::uint64_t>(count));
  }
  // One bit per layout row, first row lowest, so this one byte carries eight rows.
  std::uint8_t found = 0;
  for (std::size_t i = 0; i < outcome.layout.rows().size(); ++i) {
    if (outcome.layout.rows()[i].found) found |= static_cast<std::uint8_t>(1U << i);
  }
  out.Byte(found);
  out.Byte(outcome.fell_back_to_plain_text ? 1 : 0);
  out.Number(outcome.notices.size());
  for (const RunNotice& notice : outcome.notices) {
    out.Byte(static_cast<std::uint8_t>(notice.kind));
    out.Text(notice.text);
  }
}

bool ReadOutcome(ByteReader& in, RunOutcome& outcome) {
  outcome.processed = static_cast<std::int64_t>(in.Number());
  outcome.warnings = static_cast<std::int64_t>(in.Number());
  outcome.errors = static_cast<std::int64_t>(in.Number());
  outcome.rating = static_cast<int>(in.Number());
  outcome.unchecked = static_cast<std::int64_t>(in.Number());
  for (std::int64_t* count : {&outcome.web_links.asked, &outcome.web_links.broken,
                              &outcome.web_links.from_cache, &outcome.web_links.excluded}) {
    *count = static_cast<std::int64_t>(in.Number());
  }
  const std::uint8_t found = in.Byte();
  // Each tag's own text is the one line that marks it, and no other tag.
  for (std::size_t i = 0; i < outcome.layout.rows().size(); ++i) {
    if ((found & (1U << i)) != 0) {
      outcome.layout.MatchLayoutTags(outcome.layout.rows()[i].tag_text);
    }
  }
  outcome.fell_back_to_plain_text = in.Byte() != 0;
  const std::uint64_t notices = in.Number();
  // Stops once a read fails, so a damaged count cannot make it loop long.
  for (std::uint64_t i = 0; i < notices && in.ok(); ++i) {
    const std::uint8_t kind = in.Byte();
    if (kind > kLastNoticeKind) return false;
    // Copied into a string, because the text is a view into the record's bytes.
    outcome.notices.push_back({static_cast<RunNotice::Kind>(kind), std::string(in.Text())});
  }
  return in.ok();
}

}  // namespace

// Findings and rows each get their own writer, and so their own pool, while sharing the common
// texts.
KeptBodyWriter::KeptBodyWriter(LinkBase base)
    : base_(std::move(base)), findings_(&kCommonTexts), rows_(&kCommonTexts) {}

void KeptBodyWriter::AddRow(const LinkObject& row) {
  WriteRow(rows_, row, row_line_, base_);
  ++row_count_;
}

void KeptBodyWriter::AddFinding(const Finding& finding, std::size_t rows_before) {
  WriteFinding(findings_, {finding, rows_before}, finding_line_);
  ++finding_count_;
}

// Moves the rows' bytes out, so Finish comes last. The body holds, in order: the outcome, the row
// and finding counts, the findings as one length-prefixed block, and the rows' digest.
KeptBody KeptBodyWriter::Finish(const RunOutcome& outcome) {
  ByteWriter out(&kCommonTexts);
  WriteOutcome(out, outcome);
  out.Number(row_count_);
  out.Number(finding_count_);
  // The findings and the rows each have their own pool, so either can be
  // read alone; the rows are kept apart, and the body tells them its own.
  out.Bytes(findings_.bytes());
  // The rows are stored outside the body, and this digest, sealed inside the body, ties them to
  // it.
  out.Fixed64(KeptRowsDigest(rows_.bytes(), base_));
  return {std::move(out.bytes()), std::move(rows_.bytes())};
}

// XOR with a constant makes this seed differ from the record's, so the two digests differ even
// over equal bytes.
std::uint64_t KeptRowsDigest(std::string_view rows, const LinkBase& base) {
  return DigestOf(rows, SeedOf(base) ^ 0x726f7773);
}

// Record layout: the 8-byte digest, the head, then the body as it came.
std::string SealKeptPage(const KeptHead& head, std::string_view body, const LinkBase& base) {
  ByteWriter out;
  out.Fixed64(0);  // the digest, once the rest is written
  out.Number(head.stamp.size);
  out.Signed(head.stamp.modified_ns);
  out.Signed(head.stamp.changed_ns);
  out.Fixed64(head.content);
  out.Fixed64(head.options);
  out.Bytes(head.log_file);
  // Sorted so each target is written as its gap from the previous one: 40, 7, 12 become 7, 5, 28,
  // and DecodeKeptPage sums them back to 7, 12, 40.
  std::vector<std::uint64_t> targets = head.targets;
  std::sort(targets.begin(), targets.end());
  out.Number(targets.size());
  std::uint64_t last = 0;
  for (const std::uint64_t id : targets) {
    out.Number(id - last);
    last = id;
  }
  std::string& bytes = out.bytes();
  bytes += body;
  // The digest covers everything after its own eight bytes and is written lowest byte first over
  // the zero placeholder.
  const std::uint64_t digest = DigestOf(std::string_view(bytes).substr(8), SeedOf(base));
  for (std::size_t i = 0; i < 8; ++i) bytes[i] = static_cast<char>(digest >> (8 * i));
  return std::move(bytes);
}

// Rows go in as runs up to each finding's rows_before, as a live check gives them, and the
// remaining rows follow the last finding.
StoredPage EncodeKeptPage(const KeptPage& page, const LinkBase& base) {
  KeptBodyWriter body(base);
  std::size_t shown = 0;
  for (const KeptFinding& kept : page.findings) {
    for (; shown < kept.rows_before && shown < page.rows.size(); ++shown) {
      body.AddRow(page.rows[shown]);
    }
    body.AddFinding(kept.finding, kept.rows_before);
  }
  for (; shown < page.rows.size(); ++shown) body.AddRow(page.rows[shown]);
  KeptBody kept = body.Finish(page.outcome);
  return {SealKeptPage(page.head, kept.body, base), std::move(kept.rows)};
}

std::optional<KeptPage> DecodeKeptPage(std::string_view bytes, const LinkBase& base,
                                       KeptParts parts, std::string_view* body,
                                       std::string_view rows) {
  ByteReader in(bytes);
  const std::uint64_t digest = in.Fixed64();
  // Checked before anything is read, so bytes cut short or sealed for another page or site root
  // fail here.
  if (!in.ok() || digest != DigestOf(bytes.substr(8), SeedOf(base))) return std::nullopt;
  KeptPage page;
  KeptHead& head = page.head;
  head.stamp.size = in.Number();
  head.stamp.modified_ns = in.Signed();
  head.stamp.changed_ns = in.Signed();
  head.content = in.Fixed64();
  head.options = in.Fixed64();
  head.log_file = in.Bytes();
  const std::uint64_t targets = in.Number();
  std::uint64_t id = 0;
  for (std::uint64_t i = 0; i < targets && in.ok(); ++i) {
    id += in.Number();
    head.targets.push_back(id);
  }
  if (!in.ok()) return std::nullopt;
  // The body is everything after the head. `body` gets a view into `bytes` and is valid only while
  // they are.
  const std::string_view rest = bytes.substr(in.position());
  if (body != nullptr) *body = rest;
  if (parts == KeptParts::kHead || DecodeKeptBody(rest, rows, base, parts, page)) return page;
  return std::nullopt;
}

bool DecodeKeptBody(std::string_view body, std::string_view rows_part, const LinkBase& base,
                    KeptParts parts, KeptPage& page) {
  if (parts == KeptParts::kHead) return true;
  ByteReader outcome(body, &kCommonTexts);
  if (!ReadOutcome(outcome, page.outcome)) return false;
  page.outcome.log_file = page.head.log_file;
  const std::uint64_t rows = outcome.Number();
  page.row_count = rows;
  const std::uint64_t findings = outcome.Number();
  const std::string_view findings_part = outcome.Bytes();
  // Each takes bytes of its own: counts beyond that are damage.
  if (!outcome.ok() || findings > findings_part.size()) return false;
  ByteReader findings_in(findings_part, &kCommonTexts);
  page.findings.resize(findings);
  std::int64_t line = 0;
  std::size_t rows_before = 0;
  for (KeptFinding& finding : page.findings) {
    // Findings came in the order of the rows.
    if (!ReadFinding(findings_in, finding, line) || finding.rows_before < rows_before ||
        finding.rows_before > rows) {
      return false;
    }
    rows_before = finding.rows_before;
    // The outcome's tally is rebuilt from the findings, not stored.
    page.outcome.findings.Add(finding.finding);
  }
  if (!findings_in.at_end()) return false;
  const std::uint64_t rows_digest = outcome.Fixed64();
  if (!outcome.ok() || !outcome.at_end()) return false;
  // Stopping here leaves `page.rows` empty, with `row_count` set.
  if (parts == KeptParts::kFindings) return true;

  // The count is bounded by the rows' bytes before any rows are made.
  if (rows_digest != KeptRowsDigest(rows_part, base) || rows > rows_part.size()) return false;
  ByteReader rows_in(rows_part, &kCommonTexts);
  page.rows.resize(rows);
  line = 0;
  for (LinkObject& row : page.rows) {
    if (!ReadRow(rows_in, row, line, base)) return false;
  }
  return rows_in.ok() && rows_in.at_end();
}

void ShowKeptPage(const KeptPage& page, ResultsView& view) {
  view.SetBusy(true);
  // A view that wants no rows counts the objects all the same.
  if (page.rows.empty()) {
    // Without rows, processed objects are counted from the outcome. With rows, each non-web row
    // counts once as it is shown.
    for (std::int64_t i = 0; i < page.outcome.processed; ++i) view.IncrementProcessedObjects();
  }
  std::size_t shown = 0;
  // Advances `shown` to `end`, clamped to the rows held, so a page without rows shows only its
  // findings.
  const auto show_rows_to = [&](std::size_t end) {
    for (end = std::min(end, page.rows.size()); shown < end; ++shown) {
      const LinkObject& row = page.rows[shown];
      if (!IsWebRow(row.kind)) view.IncrementProcessedObjects();
      view.AddRow(row);
    }
  };
  for (const KeptFinding& kept : page.findings) {
    show_rows_to(kept.rows_before);
    view.AddFinding(kept.finding);
  }
  show_rows_to(page.rows.size());
  // Totals come from the outcome rather than from counting the findings shown.
  view.SetTotals(page.outcome.warnings, page.outcome.errors);
  view.SetProgress(100);
  view.SetBusy(false);
}

}  // namespace quorvel::run
