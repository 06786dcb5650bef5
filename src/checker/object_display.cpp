/*
 * Builds the texts that people see in a result row from a LinkObject: the name and path columns,
 * the size, a status word, a picture number and a hidden tag. DisplayTexts is the single entry
 * point and fills each column through the helpers, which also serve row updates on their own. A
 * link that ends in a folder is named by its last folder instead of a file title.
 */
#include "checker/object_display.h"

#include "foundation/text_utils.h"

namespace quorvel {

// A folder that exists, and a web link, carry no size, so they show "-" instead of a number.
std::string SizeText(const LinkObject& object) {
  return object.size ? std::to_string(*object.size) : std::string("-");
}

namespace {

/// "GIF File", or "File" for a name without an extension.
std::string KindText(const std::string& extension, const char* kind) {
  // Given "GIF" and "File", this returns "GIF File".
  return extension.empty() ? std::string(kind) : extension + ' ' + kind;
}

/// A folder link ("docs/api/") is named by its last folder, as written.
void SplitFolderLink(const std::string& link, std::string& name, std::string& path) {
  // For "docs/api/", the stripped form is "docs/api", so the name becomes the title of "docs/api"
  // followed by the trailing slash.
  const std::string folders = WithoutTrailingSlashes(link);
  // When nothing but the root is left, the link as written becomes the name and the path stays
  // empty.
  if (folders == "/") {
    name = link;
    path.clear();
    return;
  }
  name = FileTitle(folders) + link.substr(folders.size());
  path = FolderOf(folders);
}

}  // namespace

std::string StatusText(const LinkObject& object) {
  // A row repaired after the run says so, whatever kind it had before.
  if (object.repaired_after_run) return "Repaired link";
  switch (object.kind) {
    case ObjectKind::kExistingDocument:
      return "Existing link";
    case ObjectKind::kArchive:
      return KindText(object.extension, "Archive");
    case ObjectKind::kExecutable:
      return "Executable File";
    case ObjectKind::kOtherFile:
      return KindText(object.extension, "File");
    case ObjectKind::kBrokenLink:
      return "Broken link";
    case ObjectKind::kRepairedLink:
      return "Repaired link";
    case ObjectKind::kWebLink:
      // An answer may say more: where a redirect led.
      return object.web && !object.web->status_text.empty() ? object.web->status_text : "Web link";
    case ObjectKind::kPresentSrc:
      return KindText(object.extension, "Image");
    case ObjectKind::kMissingSrc:
      return "Image not present";
    case ObjectKind::kBrokenWebLink:
      // Here the answer's text is used even when it is empty, whereas a working web link falls
      // back to "Web link".
      return object.web ? object.web->status_text : "Broken web link";
    case ObjectKind::kBrokenAnchor:
      return "Broken anchor";
    case ObjectKind::kExcluded:
      return "Excluded link";
  }
  // This is reached only for a value outside the enumerators.
  return {};
}

std::optional<RowIcon> IconOf(const LinkObject& object) {
  if (object.repaired_after_run) return RowIcon::kRepairedLink;
  switch (object.kind) {
    case ObjectKind::kExistingDocument:
      return RowIcon::kDocument;
    case ObjectKind::kArchive:
      return RowIcon::kArchive;
    case ObjectKind::kExecutable:
      return RowIcon::kExecutable;
    case ObjectKind::kOtherFile:
      return RowIcon::kOtherFile;
    case ObjectKind::kBrokenLink:
    case ObjectKind::kBrokenWebLink:
    case ObjectKind::kBrokenAnchor:
      return RowIcon::kBrokenLink;
    case ObjectKind::kRepairedLink:
      return RowIcon::kRepairedLink;
    case ObjectKind::kWebLink:
      return RowIcon::kWebLink;
    case ObjectKind::kPresentSrc:
    case ObjectKind::kMissingSrc: {
      const std::string& ext = object.extension;
      // Only these three extensions get the image picture; any other src row has no picture.
      if (ext == "XMB" || ext == "GIF" || ext == "JPG") return RowIcon::kImage;
      return std::nullopt;
    }
    case ObjectKind::kExcluded:
      return std::nullopt;
  }
  return std::nullopt;
}

// Tags follow the kind alone: a repaired_after_run flag changes the status and the icon but not
// the tag.
std::string TagOf(const LinkObject& object) {
  switch (object.kind) {
    case ObjectKind::kExistingDocument:
      return kTagDocument;
    case ObjectKind::kBrokenLink:
      return kTagBroken;
    case ObjectKind::kRepairedLink:
      return kTagRepaired;
    default:
      return {};
  }
}

ObjectTexts DisplayTexts(const LinkObject& object) {
  ObjectTexts texts;
  // A web link is shown whole, because it has no local folder to split off.
  if (object.kind == ObjectKind::kWebLink || object.kind == ObjectKind::kBrokenWebLink) {
    texts.name = object.link;
    texts.path = "-";
  } else {
    texts.name = FileTitle(object.link);
    texts.path = FolderOf(object.link);
    // An empty title with a non-empty link means the link ends in a folder.
    if (texts.name.empty() && !object.link.empty()) {
      SplitFolderLink(object.link, texts.name, texts.path);
    }
    // Only href rows get "-" for an empty path, so an src row in the page's own folder keeps an
    // empty path column.
    if (texts.path.empty() && object.attribute == LinkAttribute::kHref) texts.path = "-";
  }
  texts.size = SizeText(object);
  texts.status = StatusText(object);
  texts.icon = IconOf(object);
  texts.tag = TagOf(object);
  return texts;
}

}  // namespace quorvel
