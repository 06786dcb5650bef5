/*
 * Writes the run's findings as one SARIF 2.1.0 log while pages come in. SarifWriter prints the
 * log's fixed start (tool, rules and the source root's base URI) when it is made, and keeps the
 * closing brackets for Finish. Each SarifPart gathers one page's results as comma-joined JSON, and
 * AddPage writes that text, putting a comma first when an earlier page was written. Each result
 * points at its page, relative to the source root when the page lies below it, and carries a
 * fingerprint that stays the same between runs as long as the page, kind, link and order of
 * findings do.
 */
#include "reports/sarif_report.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

#include "reports/finding_words.h"
#include "reports/report_text.h"

namespace quorvel::reports {

namespace {

using Json = nlohmann::ordered_json;

/// Where each kind of finding is explained.
constexpr const char* kHelpUri = "https://quorvel.example/docs/reports.html#findings";
constexpr const char* kInformationUri = "https://quorvel.example/";

/// What a rule says about its kind of finding.
struct RuleText {
  const char* name;
  const char* short_description;
  const char* full_description;
  /// How to fix it, as plain text and as Markdown.
  const char* help;
  const char* help_markdown;
  /// The level its findings usually have; each result gives its own.
  Severity severity;
};

/// In the order of FindingKind: a SARIF rule's index is its kind.
constexpr RuleText kRules[kFindingKindCount] = {
    {"BrokenLink", "A link points to a document that does not exist.",
     "A local link (href) names a file or folder that is not there, so a visitor who follows it "
     "gets an error page. Links are looked up as a web server would look them up: those "
     "starting with '/' below the site root, the others from the page's folder.",
     "Create the document the link names, or correct the link.",
     "Create the document the link names, or correct the link. A link starting with `/` is "
     "looked up below the site root (`--root`).",
     Severity::kError},
    {"MissingObject", "An image or other object the page loads does not exist.",
     "A local src (a picture, script, style sheet or other object the page loads) names a file "
     "that is not there, so the page shows without it.",
     "Add the missing file, or correct the src.", "Add the missing file, or correct the `src`.",
     Severity::kError},
    {"BrokenAnchor", "A link's #name part names no id or <a name> in the linked page.",
     "The linked page exists but has no element with the id, and no <a name>, that the part "
     "after '#' names, so the browser opens the page at its top instead.",
     "Add the id to the linked page, or correct the part after '#'.",
     "Add the `id` to the linked page, or correct the part after `#`.", Severity::kError},
    {"BrokenWebLink", "A web link did not answer with success when asked.",
     "The server of a web link answered with an error status, or not at all (a timeout, a name "
     "that does not resolve, a TLS or connection failure), when web links were asked "
     "(--check-web).",
     "Correct or remove the link; a server that refuses automated requests can be left out "
     "with --exclude.",
     "Correct or remove the link; a server that refuses automated requests can be left out "
     "with `--exclude REGEX`.",
     Severity::kError},
    {"SizeOverLimit", "A linked file is bigger than its size limit.",
     "A linked file is bigger than the limit set for files with its extension (--limit); large "
     "pictures and downloads make the page slow.",
     "Make the file smaller, or raise the limit for its extension.",
     "Make the file smaller, or raise the limit for its extension (`--limit EXT=SIZE`).",
     Severity::kWarning},
    {"LetterCaseDiffers",
     "A link finds its file only by ignoring letter case; it breaks on a case-sensitive server.",
     "The link's letter case differs from that of the file on disk. The file is found where "
     "letter case does not count, but not on a web server whose file system tells upper from "
     "lower case.",
     "Write the link in the letter case the file has on disk, or rename the file.",
     "Write the link in the letter case the file has on disk, or rename the file.",
     Severity::kWarning},
    {"MissingSkeletonTag", "The page lacks one of its skeleton tags.",
     "The page lacks one of the tags every page should have: the document type, html, head, "
     "title or body. A missing document type is a warning, the others are errors.",
     "Add the missing tag to the page.",
     "Add the missing tag (`<!DOCTYPE html>`, `<html>`, `<head>`, `<title>` or `<body>`) to the "
     "page.",
     Severity::kWarning},
    {"Unreadable",
     "A page, a folder of the site or a linked page could not be read, so it was not checked.",
     "The run could not read a page, list a folder of the site, or read the page a link's #name "
     "part points into (no permission, a file that is not a regular file, or one larger than "
     "--max-page-size), so what it holds was not checked.",
     "Make the file or folder readable by whoever runs the check, or raise --max-page-size.",
     "Make the file or folder readable by whoever runs the check, or raise `--max-page-size`.",
     Severity::kError},
};

/// FNV-1a: the same text gives the same fingerprint on every machine.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t hash = 14695981039346656037ULL) {
  // Each byte is XORed in and then multiplied; the cast to unsigned char keeps bytes above 0x7F
  // from sign-extending, so the hash does not depend on whether char is signed.
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::string Hex(std::uint64_t value) {
  std::array<char, 17> text{};
  // Sixteen hex digits plus the terminating NUL fill the 17 chars, and the zero padding gives
  // every fingerprint the same length; e.g. 255 becomes 00000000000000ff.
  std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(value));
  return text.data();
}

/// `path` below `folder`, or empty when it is not below it.
std::string Below(const std::string& path, const std::string& folder) {
  // An empty folder means there is no source root, so every page then gets an absolute file URL.
  if (folder.empty()) return {};
  // The added '/' keeps /site from matching /site2/a.htm; e.g. Below("/site/a/b.htm", "/site")
  // gives "a/b.htm".
  const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
  return path.starts_with(prefix) ? path.substr(prefix.size()) : std::string();
}

}  // namespace

SarifPart::SarifPart(const std::string& page, const std::string& source_root) {
  // A page outside the root, or equal to it, gives an empty result and so an absolute file URL
  // instead of a relative one.
  const std::string below = Below(page, source_root);
  relative_ = !below.empty();
  uri_ = relative_ ? UriPath(below) : FileUrl(page);
}

void SarifPart::AddFinding(const Finding& finding) {
  Json result;
  result["ruleId"] = FindingWord(finding.kind);
  result["ruleIndex"] = static_cast<std::size_t>(finding.kind);
  result["level"] = SeverityWord(finding.severity);
  std::string text = finding.message;
  // The message gets a closing period and is prefixed with the quoted link; e.g. link x.htm and
  // message gone give 'x.htm': gone.
  if (!text.empty() && text.back() != '.') text += '.';
  if (!finding.link.empty()) text = "'" + finding.link + "': " + text;
  // ValidUtf8 runs on the whole text, since both the link and the message may hold raw page bytes.
  result["message"]["text"] = ValidUtf8(text);
  Json location;
  Json& artifact = location["physicalLocation"]["artifactLocation"];
  artifact["uri"] = uri_;
  // uriBaseId names the base that SarifWriter lists under originalUriBaseIds, so a relative uri is
  // read against the source root.
  if (relative_) artifact["uriBaseId"] = kSourceRootId;
  // A finding about the whole page stands at its top.
  location["physicalLocation"]["region"]["startLine"] = std::max<std::int64_t>(finding.line, 1);
  // A column is given only when the line is known too, so a finding about the whole page has no
  // column.
  if (finding.line > 0 && finding.column > 0) {
    location["physicalLocation"]["region"]["startColumn"] = finding.column;
  }
  result["locations"] = Json::array({std::move(location)});
  // What the finding is about, and the how-manieth such finding of the page.
  const std::int64_t before = seen_[{finding.kind, finding.link}]++;
  std::uint64_t hash = Fnv1a(FindingWord(finding.kind));
  for (const std::string& part : {uri_, finding.link, std::to_string(before)}) {
    // A NUL is hashed before each part so that the boundaries count: uri "ab" with link "c" hashes
    // differently from "a" with "bc".
    hash = Fnv1a(part, Fnv1a(std::string_view("\0", 1), hash));
  }
  result["partialFingerprints"]["quorvelFinding/v1"] = Hex(hash);
  // Results within a page are joined by commas only; the brackets around them come from the
  // writer's two halves.
  if (!body_.empty()) body_ += ',';
  body_ += result.dump();
}

SarifWriter::SarifWriter(std::ostream& out, const std::string& source_root) : out_(out) {
  Json rules = Json::array();
  // Rules go out in FindingKind order, so the ruleIndex each result gives points at its own rule.
  for (std::size_t i = 0; i < kFindingKindCount; ++i) {
    const auto kind = static_cast<FindingKind>(i);
    const RuleText& rule = kRules[i];
    Json item;
    item["id"] = FindingWord(kind);
    item["name"] = rule.name;
    item["shortDescription"]["text"] = rule.short_description;
    item["fullDescription"]["text"] = rule.full_description;
    item["help"]["text"] = rule.help;
    item["help"]["markdown"] = rule.help_markdown;
    item["helpUri"] = kHelpUri;
    item["defaultConfiguration"]["level"] = SeverityWord(rule.severity);
    rules.push_back(std::move(item));
  }
  Json run;
  Json& driver = run["tool"]["driver"];
  driver["name"] = "quorvel-check";
  driver["version"] = QUORVEL_VERSION;
  driver["semanticVersion"] = QUORVEL_VERSION;
  driver["informationUri"] = kInformationUri;
  driver["rules"] = std::move(rules);
  if (!source_root.empty()) {
    std::string root = source_root;
    // The trailing '/' makes relative URIs resolve below the root instead of replacing its last
    // path segment.
    if (!root.ends_with('/')) root += '/';
    run["originalUriBaseIds"][kSourceRootId]["uri"] = FileUrl(root);
  }
  run["columnKind"] = "unicodeCodePoints";
  run["results"] = Json::array();
  Json log;
  log["$schema"] = "https://json.schemastore.org/sarif-2.1.0.json";
  log["version"] = "2.1.0";
  log["runs"] = Json::array({std::move(run)});
  // The results are written as pages come in, between the two halves.
  const std::string whole = log.dump();
  const std::string tail = "]}]}";
  // The compact dump ends with the empty results array closing, then the run, runs and log:
  // "]}]}". Cutting those four characters leaves the text open right after "results":[ so results
  // can be streamed in.
  out_ << whole.substr(0, whole.size() - tail.size());
  tail_ = tail;
}

void SarifWriter::AddPage(const run::PageResult& /*page*/, const PageText& text) {
  // A page with no results and no spooled text writes nothing, so no stray comma appears.
  if (text.body.empty() && !text.spooled) return;
  // first_ is cleared only after a page is written, so the comma goes only between pages that have
  // results.
  out_ << (first_ ? "" : ",");
  PutPageText(out_, text);
  first_ = false;
}

Status SarifWriter::Finish(const run::SiteTotals& /*totals*/) {
  // The kept tail closes the results array, the run, the runs array and the log in one go.
  out_ << tail_ << '\n';
  return {};
}

}  // namespace quorvel::reports
