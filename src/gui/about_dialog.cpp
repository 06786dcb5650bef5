#include "gui/about_dialog.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

#include "gui/dialog_look.h"
#include "gui/twips.h"
#include "resources/resources.h"
#include "resources/strings.h"

namespace quorvel {

namespace {

constexpr int kWidth = 5655;
constexpr int kHeight = 3855;
// The product lines are centred over the text column right of the picture.
constexpr int kColumnLeft = 1440;
constexpr int kColumnRight = 5520;

QLabel* AddPlainLabel(QWidget* parent, const char* name, const char* text, const QFont& font) {
  QLabel* label = AddLabel(parent, name, text, Qt::PlainText);
  label->setFont(font);
  return label;
}

void PlaceCentred(QLabel* label, int y) {
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setGeometry(Twips(kColumnLeft), y, Twips(kColumnRight - kColumnLeft),
                     label->sizeHint().height());
}

// The platform line must fit the narrow picture: a desktop font too large
// for its longest word is made smaller.
void FitWords(QLabel* label, int width) {
  QFont font = label->font();
  const QStringList words = label->text().split(QLatin1Char(' '));
  while (font.pointSizeF() > 5) {
    const QFontMetrics metrics(font);
    const bool fits = std::all_of(words.begin(), words.end(), [&](const QString& word) {
      return metrics.horizontalAdvance(word) <= width;
    });
    if (fits) break;
    font.setPointSizeF(font.pointSizeF() - 0.5);
  }
  label->setFont(font);
}

void MakeLink(QLabel* label) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  label->setPalette(palette);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
}

}  // namespace

AboutDialog::AboutDialog(Shell& shell, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      shell_(shell),
      product_picture_(new QLabel(this)),
      mail_label_(AddPlainLabel(this, "mailLabel", strings::kAboutMail, font())),
      home_page_label_(AddPlainLabel(this, "homePageLabel", strings::kAboutHomeLink, font())),
      ok_button_(new QPushButton(QString::fromUtf8(strings::kAboutOK), this)) {
  setWindowTitle(QString::fromUtf8(strings::kAboutCaption));
  product_picture_->setObjectName(QStringLiteral("productPicture"));
  ok_button_->setObjectName(QStringLiteral("okButton"));

  product_picture_->setFrameShape(QFrame::Box);
  product_picture_->setScaledContents(true);
  PlaceTwips(product_picture_, 120, 120, 1185, 3060);
  product_picture_->setPixmap(resources::Bitmap(resources::Artwork::kProduct,
                                                product_picture_->size() * devicePixelRatioF()));

  const QFont heading = DesignFont(font(), 9, true);
  QLabel* product = AddPlainLabel(this, "productLabel", strings::kAboutProduct, heading);
  PlaceCentred(product, Twips(120));
  QLabel* ownership = AddPlainLabel(this, "ownershipLabel", strings::kAboutOwnership, heading);
  PlaceCentred(ownership, Below(product, 360, 1));
  QLabel* rights = AddPlainLabel(this, "rightsLabel", strings::kAboutRightsReserved, heading);
  PlaceCentred(rights, Below(ownership, 600, 1));

  QLabel* support = AddPlainLabel(this, "supportLabel", strings::kAboutSupport, font());
  PlaceWrapped(support, 1440, Below(rights, 960, 4), 4005);
  QLabel* maker = AddPlainLabel(this, "makerLabel", strings::kAboutMaker, font());
  PlaceTwips(maker, 1440, 1560);
  KeepBelow(maker, support, 1);
  MakeLink(mail_label_);
  PlaceTwips(mail_label_, 1440, 1750);
  KeepBelow(mail_label_, maker, 1);
  QLabel* legal = AddPlainLabel(this, "legalLabel", strings::kAboutLegal, DesignFont(font(), 6.75));
  PlaceWrapped(legal, 1440, Below(mail_label_, 2160, 4), 4080);
  const int push = std::max(0, legal->geometry().bottom() + Twips(60) - Twips(3240));

  // The platform line lies on the lower part of the product picture.
  QLabel* platforms = AddPlainLabel(this, "platformsLabel", strings::kAboutPlatforms, font());
  platforms->setAttribute(Qt::WA_TranslucentBackground);
  FitWords(platforms, Twips(945));
  PlaceWrapped(platforms, 240, Twips(2040), 945);

  QFrame* separator = EtchedRule(this, 120, 3240, 5520 - 120);
  separator->move(separator->x(), separator->y() + push);

  MakeLink(home_page_label_);
  PlaceTwips(home_page_label_, 120, 3360);
  PlaceTwips(ok_button_, 4440, 3360, 1095, 340);
  for (QWidget* bottom_row :
       {static_cast<QWidget*>(home_page_label_), static_cast<QWidget*>(ok_button_)}) {
    bottom_row->move(bottom_row->x(), bottom_row->y() + push);
  }
  ok_button_->setDefault(true);

  const QCursor hand = resources::HandCursor();
  for (QWidget* clickable :
       {static_cast<QWidget*>(product_picture_), static_cast<QWidget*>(mail_label_),
        static_cast<QWidget*>(home_page_label_)}) {
    clickable->setCursor(hand);
    clickable->installEventFilter(this);
  }
  ok_button_->setCursor(hand);

  setFixedSize(std::max(Twips(kWidth), ok_button_->geometry().right() + Twips(120)),
               std::max(Twips(kHeight), ok_button_->geometry().bottom() + Twips(120)));
  CentreOnScreen(this);
  connect(ok_button_, &QPushButton::clicked, this, &AboutDialog::accept);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonRelease ||
      static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
    return QDialog::eventFilter(watched, event);
  }
  if (watched == product_picture_) {
    shell_.Open(strings::kAboutProductPage, "", "");
  } else if (watched == home_page_label_) {
    shell_.Open(strings::kAboutHomePage, "", "");
  } else if (watched == mail_label_) {
    shell_.Open(strings::kAboutMailTo + mail_label_->text().toStdString(), "", "");
  } else {
    return QDialog::eventFilter(watched, event);
  }
  return true;
}

}  // namespace quorvel
