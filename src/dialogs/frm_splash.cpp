/*
 * Builds a fixed-size frameless splash: a captioned frame holding the logo painted from the data
 * folder, the card back, the version line and the legal notice. A key press, or a mouse press on
 * the frame caught by the event filter, closes it, and WA_DeleteOnClose then deletes it.
 * SplashHolder creates the window on the first Show and reuses it while its QPointer is alive.
 * Unload hides the window and schedules its deletion, and the QPointer turns null once the window
 * is deleted.
 */
#include "dialogs/frm_splash.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "media/embedded_files.h"
#include "media/png_painting.h"
#include "platform/version.h"
#include "table/picture_box.h"
#include "table/table_geometry.h"

namespace dialogs {

namespace {

constexpr QSize kLogoSize{162, 90};
constexpr QSize kBackSize{table::CardWidth, table::CardHeight};
constexpr QSize kWindowSize{420, 200};

}  // namespace

// For example, (4, 0, 0) gives "Version 4.0.0".
QString VersionText(int major, int minor, int revision) {
  return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision);
}

FrmSplash::FrmSplash(const QString& DataPath, const QImage& cardBack, bool LargeFonts, platform::UiService& ui,
                     QWidget* parent, media::PictureReports* reports)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), png_(std::make_unique<media::StdPNG>(ui)) {
  setObjectName("frmSplash");
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kWindowSize);
  setStyleSheet("FrmSplash { background: #f4ecd8; border: 2px solid #6b4a1c; }");
  setAttribute(Qt::WA_StyledBackground);

  fraSplash = new QGroupBox("loading...", this);
  // The frame is inset 8 pixels each side, 4 at the top and 8 at the bottom, so it is 404 by 188.
  fraSplash->setGeometry(8, 4, kWindowSize.width() - 16, kWindowSize.height() - 12);
  fraSplash->installEventFilter(this);

  picLogoSplash = new table::PictureBox(table::PileControl::None, 0, fraSplash);
  picLogoSplash->setObjectName("picLogoSplash");
  picLogoSplash->setGeometry(16, 24, kLogoSize.width(), kLogoSize.height());
  // Starts transparent so that a failed paint shows nothing; the picture is set only when painting
  // succeeded.
  QImage logo(kLogoSize, QImage::Format_ARGB32_Premultiplied);
  logo.fill(Qt::transparent);
  const QString logoFile = DataPath + media::kSmallLogoFile;
  const auto painted = media::PaintPngFile(*png_, logoFile, media::SplashLogoTarget{&logo});
  if (reports) reports->Report(logoFile, painted);
  if (painted.ok()) picLogoSplash->SetPicture(logo);

  FilePic = new QLabel(fraSplash);
  FilePic->setObjectName("FilePic");
  // The back stands 20 pixels from the frame's right edge: x = 404 - card width - 20.
  FilePic->setGeometry(fraSplash->width() - kBackSize.width() - 20, 24, kBackSize.width(), kBackSize.height());
  // Under large fonts the back is scaled into the box; otherwise it is the
  // box's picture as it is.
  if (!cardBack.isNull())
    FilePic->setPixmap(QPixmap::fromImage(
        LargeFonts ? cardBack.scaled(kBackSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : cardBack));

  lblVersion = new QLabel("Version", fraSplash);
  lblVersion->setObjectName("lblVersion");
  lblVersion->setGeometry(16, 120, 260, 18);
  lblVersion->setText(VersionText(platform::kVersionMajor, platform::kVersionMinor, platform::kVersionRevision));

  lblLegal = new QLabel(fraSplash);
  lblLegal->setObjectName("lblLegal");
  lblLegal->setWordWrap(true);
  lblLegal->setGeometry(16, 138, fraSplash->width() - 32, 44);
  QFont small = lblLegal->font();
  // 80% of the label's size, never below 6 points: 9 becomes 7.2, 7 becomes 6.
  small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
  lblLegal->setFont(small);
  lblLegal->setText(QString::fromLatin1(platform::kLegalNotice));
}

FrmSplash::~FrmSplash() = default;

void FrmSplash::keyPressEvent(QKeyEvent*) { close(); }

bool FrmSplash::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fraSplash && event->type() == QEvent::MouseButtonPress) {
    close();
    // Returning true consumes the press after the close.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

SplashHolder::~SplashHolder() {
  // Deletes only a window that still exists.
  if (frmSplash_) delete frmSplash_.data();
}

void SplashHolder::Show() {
  if (!frmSplash_)
    frmSplash_ = new FrmSplash(dataPath_, back_ ? *back_ : QImage(), largeFonts_, ui_, nullptr, reports_);
  frmSplash_->show();
  frmSplash_->raise();
}

void SplashHolder::Unload() {
  if (frmSplash_) {
    frmSplash_->hide();
    // Deleted later, and the pointer is cleared now, so a later Show builds a new window.
    frmSplash_->deleteLater();
    frmSplash_ = nullptr;
  }
}

// A window that exists but is hidden does not count as open.
bool SplashHolder::IsOpen() const { return frmSplash_ && frmSplash_->isVisible(); }

}  // namespace dialogs
