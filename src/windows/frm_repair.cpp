/*
 * A dialog that offers a list of templates for repairing one broken link. The constructor builds
 * the controls, fills the combo box from the template store, shows the first template's
 * description and lays everything out before it connects any signal. Choosing an entry updates the
 * description, and Suggest selects the template that SuitableTemplate picks from the settings.
 * Repair calls AutoRepair; on success it sets the repaired flag and accepts, and on failure it
 * shows a critical message and the dialog stays open. Controls are placed at fixed twip positions,
 * then moved down or right when their neighbours grew, and the dialog grows to fit them.
 */
#include "windows/frm_repair.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <optional>
#include <utility>

#include "resources/resources.h"
#include "resources/strings.h"
#include "templates/auto_repair.h"
#include "templates/template_choice.h"
#include "windows/dialog_look.h"
#include "windows/twips.h"

namespace quorvel {

namespace {

// The design size of the dialog and its side margin, in twips. LayOut never makes the dialog
// smaller than kWidth by kHeight.
constexpr int kWidth = 5415;
constexpr int kHeight = 2895;
constexpr int kMargin = 120;
/// Pixels kept between a control and one that had to make room for it.
constexpr int kGap = 4;

}  // namespace

FrmRepair::FrmRepair(const TemplateStore& templates, const SettingsStore& settings,
                     UserPrompts& prompts, std::string link, std::string target,
                     std::string confine_folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      templates_(templates),
      settings_(settings),
      prompts_(prompts),
      link_(std::move(link)),
      target_(std::move(target)),
      confine_folder_(std::move(confine_folder)) {
  setObjectName(QStringLiteral("frmRepair"));
  setWindowTitle(QString::fromUtf8(strings::kRepairCaption));

  Label1_ = AddLabel(this, "Label1", strings::kRepairBrokenLink);
  // Plain text, so the link is shown literally and is never read as markup.
  lblBrokenLink_ = AddLabel(this, "lblBrokenLink", "", Qt::PlainText);
  lblBrokenLink_->setFont(DesignFont(font(), 8.25, true));
  lblBrokenLink_->setText(QString::fromStdString(link_));
  Label2_ = AddLabel(this, "Label2", strings::kRepairHint);
  Label2_->setWordWrap(true);
  Label2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1_ = new QLabel(this);
  Image1_->setObjectName(QStringLiteral("Image1"));
  Label3_ = AddLabel(this, "Label3", strings::kRepairTemplates);
  cmbTemplates_ = new QComboBox(this);
  cmbTemplates_->setObjectName(QStringLiteral("cmbTemplates"));
  cmbTemplates_->setEditable(false);
  // If the label's caption has a shortcut, that shortcut moves focus to the combo box.
  Label3_->setBuddy(cmbTemplates_);
  cmdSuggest_ = AddButton(this, "cmdSuggest", strings::kRepairSuggest);
  Label4_ = AddLabel(this, "Label4", strings::kRepairTemplateDescription);
  lblTemplDescr_ = AddLabel(this, "lblTemplDescr", "", Qt::PlainText);
  lblTemplDescr_->setFrameStyle(QFrame::Box | QFrame::Plain);
  cmdRepair_ = AddButton(this, "cmdRepair", strings::kRepairRepair);
  cmdRepair_->setDefault(true);
  cmdCancel_ = AddButton(this, "cmdCancel", strings::kRepairCancel);

  for (const std::string& name : templates_.List()) {
    cmbTemplates_->addItem(QString::fromStdString(name));
  }
  // The combo box is filled before any connect, so filling it and selecting index 0 do not call
  // ShowDescription; it is called once, by hand. With an empty store nothing is selected and the
  // description stays empty.
  cmbTemplates_->setCurrentIndex(0);
  ShowDescription();

  LayOut();

  connect(cmbTemplates_, &QComboBox::currentIndexChanged, this, &FrmRepair::ShowDescription);
  connect(cmdSuggest_, &QPushButton::clicked, this, &FrmRepair::Suggest);
  connect(cmdRepair_, &QPushButton::clicked, this, &FrmRepair::Repair);
  connect(cmdCancel_, &QPushButton::clicked, this, &FrmRepair::reject);
}

void FrmRepair::LayOut() {
  // Puts each control at its design position, then KeepRightOf and KeepBelow move it away from any
  // neighbour that grew bigger than its design size.
  PlaceTwips(Label1_, kMargin, 120);
  PlaceTwips(lblBrokenLink_, 1080, 120);
  KeepRightOf(lblBrokenLink_, Label1_, kGap);

  Label2_->setGeometry(Twips(kMargin), Twips(480), Twips(5295),
                       Label2_->heightForWidth(Twips(5295)));
  // Everything below the hint moves down as far as the hint outgrew its room.
  const int shift = std::max(0, Label2_->geometry().bottom() + 1 + kGap - Twips(960));
  // Adds `shift` to every design position. For example, if the hint plus kGap ends 12 pixels below
  // twip 960, each control placed this way moves down 12 pixels; a hint that fits gives 0.
  const auto place = [shift](QWidget* widget, int x, int y, int w = 0, int h = 0) {
    PlaceTwips(widget, x, y, w, h);
    widget->move(widget->x(), widget->y() + shift);
  };

  place(Image1_, 840, 1035, 480, 480);
  // The icon is rendered at the label's size and the screen's pixel ratio, so it stays sharp on
  // dense displays.
  Image1_->setPixmap(resources::Icon(252).pixmap(Image1_->size(), devicePixelRatioF()));
  place(Label3_, 1440, 960);
  place(cmbTemplates_, 1440, 1200, 1935, 315);
  KeepBelow(cmbTemplates_, Label3_, 0);
  place(cmdSuggest_, 3480, 1200, 1095, 340);
  // Suggest is lined up with the top of the combo box, which KeepBelow may have moved.
  cmdSuggest_->move(cmdSuggest_->x(), cmbTemplates_->y());
  KeepRightOf(cmdSuggest_, cmbTemplates_, kGap);

  place(Label4_, kMargin, 1680);
  KeepBelow(Label4_, cmbTemplates_, kGap);
  KeepBelow(Label4_, cmdSuggest_, kGap);
  KeepBelow(Label4_, Image1_, kGap);
  place(lblTemplDescr_, kMargin, 1920, 5175, 255);
  KeepBelow(lblTemplDescr_, Label4_, 0);
  // The rule is not made through `place`, so the shift is added to it by hand.
  QFrame* rule = EtchedRule(this, kMargin, 2280, 5175);
  rule->setObjectName(QStringLiteral("Line1"));
  rule->move(rule->x(), rule->y() + shift);
  KeepBelow(rule, lblTemplDescr_, kGap);

  place(cmdRepair_, 3000, 2400, 1095, 340);
  KeepBelow(cmdRepair_, rule, kGap);
  place(cmdCancel_, 4200, 2400, 1095, 340);
  // Cancel takes Repair's top edge, which KeepBelow may have moved.
  cmdCancel_->move(cmdCancel_->x(), cmdRepair_->y());
  KeepRightOf(cmdCancel_, cmdRepair_, kGap);

  // A long link or wide captions widen the dialog; the description, the rule
  // and the buttons keep to its right edge.
  const int content_right =
      std::max({Twips(kWidth), lblBrokenLink_->geometry().right() + 1 + Twips(kMargin),
                cmdSuggest_->geometry().right() + 1 + Twips(kMargin)});
  // Never negative, because content_right is at least Twips(kWidth). If the link label's right
  // edge plus the margin ends 30 pixels past that width, the description and the rule grow by 30
  // pixels and both buttons move 30 pixels right.
  const int extra = content_right - Twips(kWidth);
  lblTemplDescr_->resize(lblTemplDescr_->width() + extra, lblTemplDescr_->height());
  rule->resize(rule->width() + extra, rule->height());
  cmdRepair_->move(cmdRepair_->x() + extra, cmdRepair_->y());
  cmdCancel_->move(cmdCancel_->x() + extra, cmdCancel_->y());

  // The size is taken after the buttons have moved, so Cancel and its margin always fit; the
  // dialog is centred only once that size is final.
  setFixedSize(std::max(content_right, cmdCancel_->geometry().right() + 1 + Twips(kMargin)),
               std::max(Twips(kHeight), cmdCancel_->geometry().bottom() + 1 + Twips(kMargin)));
  CentreOnScreen(this);
}

void FrmRepair::ShowDescription() {
  // An empty name, as when the store has no templates, gives an empty description without asking
  // the store.
  const QString name = cmbTemplates_->currentText();
  const QString description =
      name.isEmpty() ? QString()
                     : QString::fromStdString(templates_.Description(name.toStdString()));
  lblTemplDescr_->setText(description);
  // The box is one line high; the whole text stays at hand when it is longer.
  lblTemplDescr_->setToolTip(description);
}

void FrmRepair::Suggest() {
  // A suggestion that is not in the list (exact, case-sensitive match) leaves the selection alone.
  // A match changes the current index, and that signal updates the description.
  const std::string name = SuitableTemplate(settings_, link_);
  const int index = cmbTemplates_->findText(QString::fromStdString(name),
                                            Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) cmbTemplates_->setCurrentIndex(index);
}

void FrmRepair::Repair() {
  // With an empty target AutoRepair is never called, and the failure message is shown at once. On
  // success the flag is set before accept, so Repaired() is already true when the dialog's exec
  // returns.
  if (!target_.empty() &&
      AutoRepair(templates_, prompts_, link_, cmbTemplates_->currentText().toStdString(), target_,
                 confine_folder_)) {
    repaired_ = true;
    accept();
    return;
  }
  prompts_.ShowMessage(MessageIcon::kCritical, strings::kAppTitle,
                       strings::kRepairUnableToRepair + link_);
}

}  // namespace quorvel
