/*
 * Builds the about box: a product picture with a platform line laid over its lower part, a centred
 * text column of product, support and legal lines, and a bottom row holding the home-page link and
 * OK. The constructor creates every widget and layout, then installs the dialog as event filter on
 * the picture, the mail label and the home-page label. eventFilter turns a left-button release on
 * one of those three into a Shell::Open call for a page or a mailto address. The helpers above the
 * class set fonts, shrink the platform line until it fits and give labels a link look.
 */
#include "gui/about_dialog.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/dialog_look.h"
#include "gui/wrapped_label.h"
#include "resources/resources.h"
#include "resources/strings.h"

namespace quorvel {

namespace {

// Qt::PlainText shows the string literally; the font is passed in because the box mixes heading,
// body and smaller fonts.
QLabel* AddPlainLabel(QWidget* parent, const char* name, const char* text, const QFont& font) {
  QLabel* label = AddLabel(parent, name, text, Qt::PlainText);
  label->setFont(font);
  return label;
}

WrappedLabel* AddParagraph(QWidget* parent, const char* name, const char* text, const QFont& font,
                           int measure) {
  // The measure (48 for the support text, 60 for the legal text below) is handed straight to
  // WrappedLabel.
  auto* label = new WrappedLabel(QString::fromUtf8(text), measure, parent);
  label->setObjectName(QString::fromUtf8(name));
  // Plain text keeps any markup-like characters in the paragraph from being read as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  return label;
}

// The platform line must fit the narrow picture: a desktop font too large
// for its longest word is made smaller.
void FitWords(QLabel* label, int width) {
  // Works on a copy of the label's font and sets it back only once at the end, so the label never
  // shows an intermediate size.
  QFont font = label->font();
  // Only single words are measured, not the whole line, because word wrap is on and breaks the
  // line at spaces.
  const QStringList words = label->text().split(QLatin1Char(' '));
  // Steps down 0.5 point at a time. Example: a 10 pt font whose longest word is too wide at 10 and
  // 9.5 but fits at 9 ends at 9. Once the size is 5 or less the loop stops whether or not the
  // words fit.
  while (font.pointSizeF() > 5) {
    // Metrics are rebuilt on every pass because the font shrank on the previous one.
    const QFontMetrics metrics(font);
    const bool fits = std::all_of(words.begin(), words.end(), [&](const QString& word) {
      return metrics.horizontalAdvance(word) <= width;
    });
    if (fits) break;
    font.setPointSizeF(font.pointSizeF() - 0.5);
  }
  label->setFont(font);
}

// Gives only the look of a link: blue text and underline. The click itself is handled by
// eventFilter.
void MakeLink(QLabel* label) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  label->setPalette(palette);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
}

}  // namespace

// The four members are built in the initialiser list, in their declaration order, because the body
// reparents the picture and installs filters on them. font() is already usable there since QDialog
// is constructed first.
AboutDialog::AboutDialog(Shell& shell, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      shell_(shell),
      product_picture_(AddArtwork(this, "productPicture", resources::Artwork::kProduct)),
      mail_label_(AddPlainLabel(this, "mailLabel", strings::kAboutMail, font())),
      home_page_label_(AddPlainLabel(this, "homePageLabel", strings::kAboutHomeLink, font())),
      ok_button_(new QPushButton(QString::fromUtf8(strings::kAboutOK), this)) {
  setWindowTitle(QString::fromUtf8(strings::kAboutCaption));
  ok_button_->setObjectName(QStringLiteral("okButton"));
  product_picture_->setFrameShape(QFrame::Box);

  // The platform line lies on the lower part of the product picture: both
  // share one cell of a frame of their own.
  auto* picture_frame = new QWidget(this);
  picture_frame->setObjectName(QStringLiteral("productFrame"));
  // The picture moves into its own frame so the grid below can stack it and the platform line in
  // one cell; being reparented before the platform label is created, it stays beneath that label.
  product_picture_->setParent(picture_frame);
  QLabel* platforms =
      AddPlainLabel(picture_frame, "platformsLabel", strings::kAboutPlatforms, font());
  // The translucent background lets the picture show around the text.
  platforms->setAttribute(Qt::WA_TranslucentBackground);
  // Clicks pass through the platform line to the picture, so the whole picture still opens the
  // product page.
  platforms->setAttribute(Qt::WA_TransparentForMouseEvents);
  platforms->setWordWrap(true);
  // The picture has a light panel for the line, 60% down its height.
  const QSize picture = product_picture_->sizeHint();
  // Integer arithmetic on the picture's hinted size. Example: a picture 158 wide gives side 12 and
  // a usable line width of 134; a height of 204 gives a top margin of 124.
  const int side = picture.width() * 6 / 79;
  // FitWords gets the same width as the maximum set next, so after shrinking no single word is
  // wider than the label.
  FitWords(platforms, picture.width() - 2 * side);
  platforms->setMaximumWidth(picture.width() - 2 * side);
  auto* inset = new QVBoxLayout;
  inset->setContentsMargins(side, picture.height() * 124 / 204, side, 0);
  inset->addWidget(platforms);
  inset->addStretch(1);
  auto* overlay = new QGridLayout(picture_frame);
  // Zero margins make the inset's margins count from the picture's own edges.
  overlay->setContentsMargins(0, 0, 0, 0);
  overlay->addWidget(product_picture_, 0, 0);
  overlay->addLayout(inset, 0, 0);

  const QFont heading = DesignFont(font(), 9, true);
  QLabel* product = AddPlainLabel(this, "productLabel", strings::kAboutProduct, heading);
  QLabel* ownership = AddPlainLabel(this, "ownershipLabel", strings::kAboutOwnership, heading);
  QLabel* rights = AddPlainLabel(this, "rightsLabel", strings::kAboutRightsReserved, heading);
  // Only the three heading lines are centred; the rest of the column stays left aligned.
  for (QLabel* centred : {product, ownership, rights}) centred->setAlignment(Qt::AlignHCenter);
  QLabel* support = AddParagraph(this, "supportLabel", strings::kAboutSupport, font(), 48);
  QLabel* maker = AddPlainLabel(this, "makerLabel", strings::kAboutMaker, font());
  MakeLink(mail_label_);
  QLabel* legal =
      AddParagraph(this, "legalLabel", strings::kAboutLegal, DesignFont(font(), 6.75), 60);
  MakeLink(home_page_label_);
  ok_button_->setDefault(true);

  // The product lines are centred over the text column right of the picture.
  auto* text = new QVBoxLayout;
  text->addWidget(product);
  text->addWidget(ownership);
  text->addWidget(rights);
  // A blank line of the dialog's font separates the groups of lines.
  text->addSpacing(fontMetrics().lineSpacing());
  text->addWidget(support);
  text->addWidget(maker);
  text->addWidget(mail_label_, 0, Qt::AlignLeft);
  text->addSpacing(fontMetrics().lineSpacing());
  text->addWidget(legal);
  text->addStretch(1);
  auto* top = new QHBoxLayout;
  // AlignTop keeps the picture at its own size when the text column is taller.
  top->addWidget(picture_frame, 0, Qt::AlignTop);
  top->addLayout(text, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(home_page_label_);
  bottom->addStretch(1);
  bottom->addWidget(ok_button_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(HorizontalRule(this));
  layout->addLayout(bottom);
  // The dialog takes the layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  const QCursor hand = resources::HandCursor();
  for (QWidget* clickable :
       {static_cast<QWidget*>(product_picture_), static_cast<QWidget*>(mail_label_),
        static_cast<QWidget*>(home_page_label_)}) {
    clickable->setCursor(hand);
    // Routes these widgets' events to eventFilter, which is what makes them open pages or mail.
    clickable->installEventFilter(this);
  }
  // OK gets the hand cursor only; its click goes through the clicked signal connected below.
  ok_button_->setCursor(hand);

  // The size is settled first so that centring uses the final size.
  adjustSize();
  CentreOnScreen(this);
  connect(ok_button_, &QPushButton::clicked, this, &AboutDialog::accept);
}

// Acts on the release of the left button only; other events and other buttons fall through to
// QDialog.
bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonRelease ||
      static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
    return QDialog::eventFilter(watched, event);
  }
  // A link the desktop cannot open leaves the box as it is, as in a browser.
  if (watched == product_picture_) {
    // The Status is discarded; the argument and working folder are empty.
    static_cast<void>(shell_.Open(strings::kAboutProductPage, "", ""));
  } else if (watched == home_page_label_) {
    static_cast<void>(shell_.Open(strings::kAboutHomePage, "", ""));
  } else if (watched == mail_label_) {
    // The address is the label's current text, so the mail goes to whatever address the label
    // shows.
    static_cast<void>(
        shell_.Open(strings::kAboutMailTo + mail_label_->text().toStdString(), "", ""));
  } else {
    // Any other watched object gets the default handling.
    return QDialog::eventFilter(watched, event);
  }
  // Returning true consumes the release so the label does not handle it as well.
  return true;
}

}  // namespace quorvel
