/*
 * Maps finding kinds, severities and row kinds to fixed strings: hyphenated words for reports read
 * by programs, and titles for people. Each switch names every enumerator it handles, and a value
 * outside them falls through to an empty view. The views point at string literals, so they stay
 * valid for as long as the program runs.
 */
#include "reports/finding_words.h"

namespace quorvel::reports {

std::string_view FindingWord(FindingKind kind) {
  switch (kind) {
    case FindingKind::kBrokenLink:
      return "broken-link";
    case FindingKind::kMissingObject:
      return "missing-object";
    case FindingKind::kBrokenAnchor:
      return "broken-anchor";
    case FindingKind::kBrokenWebLink:
      return "broken-web-link";
    case FindingKind::kSizeLimit:
      return "size-limit";
    case FindingKind::kLetterCase:
      return "letter-case";
    case FindingKind::kLayout:
      return "layout";
    case FindingKind::kUnreadable:
      return "unreadable";
  }
  // Reached only by a value outside the listed enumerators, for example one cast from an
  // out-of-range integer; the caller then gets an empty word.
  return {};
}

std::string_view SeverityWord(Severity severity) {
  // Any severity other than kError reads "warning".
  return severity == Severity::kError ? "error" : "warning";
}

std::string_view ObjectKindWord(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::kExistingDocument:
      return "document";
    case ObjectKind::kArchive:
      return "archive";
    case ObjectKind::kExecutable:
      return "executable";
    case ObjectKind::kOtherFile:
      return "file";
    case ObjectKind::kBrokenLink:
      return "broken-link";
    case ObjectKind::kRepairedLink:
      return "repaired-link";
    case ObjectKind::kWebLink:
      return "web-link";
    // A present src reads "object", not "image", and a missing one shares "missing-object" with
    // the finding word.
    case ObjectKind::kPresentSrc:
      return "object";
    case ObjectKind::kMissingSrc:
      return "missing-object";
    case ObjectKind::kBrokenAnchor:
      return "broken-anchor";
    case ObjectKind::kBrokenWebLink:
      return "broken-web-link";
    case ObjectKind::kExcluded:
      return "excluded";
  }
  return {};
}

std::string_view FindingTitle(FindingKind kind) {
  switch (kind) {
    case FindingKind::kBrokenLink:
      return "Broken link";
    case FindingKind::kMissingObject:
      // Matches the status text the run puts on the row of a missing src.
      return "Image not present";
    case FindingKind::kBrokenAnchor:
      return "Broken anchor";
    case FindingKind::kBrokenWebLink:
      return "Broken web link";
    case FindingKind::kSizeLimit:
      return "Size over the limit";
    case FindingKind::kLetterCase:
      return "Letter case differs";
    case FindingKind::kLayout:
      return "Missing skeleton tag";
    case FindingKind::kUnreadable:
      return "Cannot be read";
  }
  return {};
}

}  // namespace quorvel::reports
