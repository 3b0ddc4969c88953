/*
 * Keeps the table's background, which is a list of picture files with a 1-based index where count
 * + 1 stands for "None", meaning only the mat colour is shown. ShowBackground loads the chosen
 * picture, paints the table's form picture in the mat colour with the picture tiled over it, then
 * draws the numbered structure picture and the logo on top. The bare_ flag records whether the
 * canvas still holds only colour and picture, so NextStructure repaints it before drawing another
 * structure. ManageBackground copies pictures into the player's folder or deletes them from it,
 * then rebuilds the list. Pictures that cannot be read are reported in a box once per file and
 * problem.
 */
#include "table/backgrounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>

#include <fcntl.h>
#include <unistd.h>

#include "media/embedded_files.h"
#include "media/folders.h"
#include "media/png_errors.h"
#include "media/png_painting.h"
#include "platform/key_translator.h"
#include "platform/recordfile.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/vb.h"
#include "table/card_table.h"
#include "table/game_state.h"
#include "table/picture_box.h"
#include "table/table_settings.h"

namespace table {

namespace {

constexpr QSize kLargeLogo{307, 131};
constexpr QSize kSmallLogo{162, 90};
constexpr QSize kHandSize{29, 55};
constexpr const char* kHandFiles[2] = {media::kHandDownFile, media::kHandUpFile};
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Lists every file, hidden ones included, sorted by name, and keeps only picture names. The folder
// is joined to each name as given, so it must end with a separator.
QStringList PicturesIn(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  QStringList paths;
  for (const QString& n : names)
    if (IsBackgroundFile(n)) paths << folder + n;
  return paths;
}

QString ProblemText(const QString& description) {
  return platform::ProblemText(platform::kFileAccessError, ": " + description);
}

}  // namespace

// Only the last three characters are compared, in any case. "a.jpg" passes, while "a.jpeg" and
// "a.png" do not.
bool IsBackgroundFile(const QString& name) {
  const QString ext = name.right(3).toUpper();
  return name.size() >= 3 && (ext == "JPG" || ext == "GIF" || ext == "BMP");
}

// When the path has no '/', lastIndexOf gives -1, so the whole path is returned.
QString FileNameOnly(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// The program's pictures come before the player's, and the index counts across both lists.
QStringList ListBackgroundFiles(const QString& programFolder, const QString& userFolder) {
  return PicturesIn(programFolder) + PicturesIn(userFolder);
}

// The index runs from 1 to count + 1, where count + 1 is "None". Space and Down step forward and
// any other key steps back, wrapping at both ends. With count 3, Space from 4 gives 5, which wraps
// to 1, and Up from 1 gives 0, which wraps to 4.
int StepBackgroundIndex(int index, int count, int key) {
  const int none = count + 1;
  if (key == platform::kVkSpace || key == platform::kVkDown) {
    ++index;
    if (index > none) index = 1;
  } else {
    --index;
    if (index < 1) index = none;
  }
  return index;
}

// Down and Space step forward and Up steps back, wrapping inside the structure range. Any other k
// is taken as the structure number itself, and a number outside the range becomes kStructureFirst.
std::int16_t StepStructure(std::int16_t current, int k) {
  int n = current;
  if (k == platform::kVkDown || k == platform::kVkSpace) {
    n = current + 1;
    if (n > kStructureLast) n = kStructureFirst;
  } else if (k == platform::kVkUp) {
    n = current - 1;
    if (n < kStructureFirst) n = kStructureLast;
  } else {
    n = k;
  }
  return static_cast<std::int16_t>(n >= kStructureFirst && n <= kStructureLast ? n : kStructureFirst);
}

// Copies of the picture are laid from the top-left corner, and the last row and column are cut off
// by the target's edge.
void TileBackground(const QImage& picture, QImage& target) {
  const int w = picture.width(), h = picture.height();
  if (w <= 0 || h <= 0 || target.isNull()) return;
  QPainter p(&target);
  for (int y = 0; y < target.height(); y += h)
    for (int x = 0; x < target.width(); x += w) p.drawImage(x, y, picture);
}

QString StructurePicture(const QString& AppPath, int n) { return AppPath + "Data/" + QString::number(n) + ".dat"; }

QString ReadBackgroundPicture(const QString& path, QImage& picture) {
  // Only a plain file is opened: a FIFO in a picture's place would wait for a writer.
  QString reason;
  // A negative descriptor means failure, with the reason filled in.
  const int fd = platform::OpenPlainFile(path, O_RDONLY, &reason);
  if (fd < 0) return "The file cannot be opened: " + reason + ".";
  QFile file;
  // When QFile cannot take the descriptor, auto-close never applies, so the descriptor is closed
  // here.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return "The file cannot be opened: " + file.errorString() + ".";
  }
  if (file.size() == 0) return QStringLiteral("The file is empty.");
  // The kind of picture is told by its first bytes, not by its name.
  QImageReader reader(&file);
  const QSize declared = reader.size();
  // The size the header declares is checked before decoding. The product is taken in 64 bits so
  // that large dimensions cannot overflow an int. An unknown size skips the check.
  if (declared.isValid() && qint64(declared.width()) * declared.height() > kMaxBackgroundPixels)
    return QString("The picture is %1 x %2 pixels; a background may have at most %3 million pixels.")
        .arg(declared.width())
        .arg(declared.height())
        .arg(kMaxBackgroundPixels / 1'000'000);
  QImage loaded = reader.read();
  if (loaded.isNull()) return "The picture cannot be read: " + reader.errorString() + ".";
  // The picture is converted to the format that RepaintBackground gives the canvas. An empty
  // return means success.
  picture = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return {};
}

QString PictureNotCopiedText(const QString& target, const QString& problem) {
  return "The picture could not be copied to " + target + ": " + problem;
}

QString BackgroundProblemText(const QString& path, const QString& reason) {
  return path + vb::kParagraphBreak + reason + "\r\n\r\nThe table shows its plain colour instead.";
}

Backgrounds::Backgrounds(CardTable& table, GameState& state, const TableSettings& settings, platform::UiService& ui,
                         media::Folders& folders, std::int16_t& CurrentStructure, int twipsPerPixel,
                         platform::BuiltLater<BackgroundFollower> follower)
    : table_(table),
      state_(state),
      settings_(settings),
      ui_(ui),
      folders_(folders),
      currentStructure_(CurrentStructure),
      twipsPerPixel_(platform::TwipsPerPixelOrNormal(twipsPerPixel)),
      follower_(std::move(follower)),
      png_(std::make_unique<media::StdPNG>(ui)),
      pictureReports_(std::make_unique<media::PictureReports>(ui)) {}

Backgrounds::~Backgrounds() = default;

void Backgrounds::ClearTablePicture() {
  bare_ = false;
  table_.FormPicture() = QImage();
  table_.SetFormBackColor(settings_.MatColor);
}

// Returns false when the list was never loaded or no picture is held, and the surface is left
// untouched.
bool Backgrounds::TileBackground(QImage& surface) {
  if (!listed_ || picture_.isNull()) return false;
  table::TileBackground(picture_, surface);
  return true;
}

// The first path in list order that ends with the stored name wins, so a program picture comes
// before a player's picture of the same name. An empty name matches nothing.
void Backgrounds::LoadBackgroundList(QString& BackgroundName) {
  list_ = ListBackgroundFiles(folders_.AppPath + kProgramBackgrounds, folders_.UserPath + kUserBackgrounds + "/");
  listed_ = true;
  const QString wanted = BackgroundName.trimmed();
  // The stored name is matched against the end of each path, as it always was.
  bool found = false;
  for (int i = 0; i < list_.size() && !wanted.isEmpty(); ++i) {
    if (list_[i].endsWith(wanted)) {
      index_ = i + 1;
      found = true;
      break;
    }
  }
  // An unknown name that is not "None", with no index kept, falls to the first picture, and the
  // name is changed to it. With an empty list, the name becomes "None" and the clamp below makes
  // the index 1, which is "None".
  if (!found && wanted != QLatin1String(kBackgroundNone) && index_ == 0) {
    index_ = 1;
    BackgroundName = list_.isEmpty() ? QString(kBackgroundNone) : FileNameOnly(list_[0]);
  }
  // An index kept from before may point past a list that shrank.
  index_ = std::clamp(index_, 1, BackgroundCount() + 1);
  name_ = BackgroundName.trimmed();
}

// Unlike LoadBackgroundList, this setter lets index 0 through.
void Backgrounds::SetBackgroundIndex(int index) { index_ = std::clamp(index, 0, BackgroundCount() + 1); }

// The index is 1-based; "None" and out-of-range indexes give an empty path.
QString Backgrounds::BackgroundList(int index) const {
  return index >= 1 && index <= BackgroundCount() ? list_[index - 1] : QString();
}

void Backgrounds::PaintBackground() {
  // The size is at least 1x1, so a table of zero size still gets a real image.
  paintedSize_ = table_.size().expandedTo(QSize(1, 1));
  paintedColor_ = settings_.MatColor;
  table_.SetFormBackColor(settings_.MatColor);
  RepaintBackground();
  table_.update();
}

void Backgrounds::RepaintBackground() {
  // Painted again rather than kept beside the table's picture: a second
  // window-sized image held for the rare change of structure costs megabytes.
  QImage& canvas = table_.FormPicture();
  // The old image is freed before the new one is allocated, so two window-sized images are never
  // held at once.
  canvas = QImage();
  canvas = QImage(paintedSize_, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(ColorFromBgr(paintedColor_));
  if (!picture_.isNull()) table::TileBackground(picture_, canvas);
  // True means nothing has been drawn over the colour and picture yet. ShowStructure clears this
  // flag.
  bare_ = true;
}

void Backgrounds::ShowBackground() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    picture_ = QImage();
    if (index_ < 1 || index_ > BackgroundCount()) break;  // "None": the mat colour
    const QString path = list_[index_ - 1];
    // A path that failed both tries earlier in the run is not read again.
    if (unreadable_.contains(path)) break;
    const QString problem = ReadBackgroundPicture(path, picture_);
    if (problem.isEmpty()) {
      name_ = FileNameOnly(path);
      break;
    }
    // A picture that cannot be loaded: the list is built again and the
    // same picture, while it is still listed, tried once more; after that
    // it shows as "None" for the rest of the run, while the player keeps
    // the name he chose. He is told once, not at every repaint; the file is
    // marked before the box opens, since the table may be laid out again
    // while it is open.
    if (attempt == 0) {
      QString name = name_;
      // The list is rebuilt, and the failed path is looked up again because its place may have
      // moved. If the path is gone, the second try reads whatever the index now points to.
      LoadBackgroundList(name);
      const int at = list_.indexOf(path);
      if (at >= 0) index_ = at + 1;
    } else {
      unreadable_.insert(path);
      // The key joins the path and the problem, so the same file failing in a new way is reported
      // again.
      const QString told = path + u'\n' + problem;
      if (!toldUnreadable_.contains(told)) {
        toldUnreadable_.insert(told);
        ui_.MsgBox(BackgroundProblemText(path, problem), platform::vbExclamation,
                   QString::fromLatin1(kBackgroundProblemTitle));
      }
    }
  }
  // The table is painted even when loading failed, so the mat colour shows.
  PaintBackground();
  // No structure is drawn while the program is starting up.
  if (!state_.StartingUp) NextStructure(currentStructure_);
  // The start logo is shown once, after start-up. Otherwise a visible logo is painted again, since
  // its image is painted with the table's new picture.
  if (!state_.StartingUp && ShowStartLogo) {
    ShowLogo(true);
    ShowStartLogo = false;
  } else if (table_.picLogo && table_.picLogo->isVisible()) {
    ShowLogo(true);
  }
}

void Backgrounds::NextBackground(int key) {
  index_ = StepBackgroundIndex(index_, BackgroundCount(), key);
  ShowBackground();
  // After "None" is stepped to, the name is set here and the follower gets no picture. Otherwise
  // the follower gets the loaded picture, or none when it failed to load.
  if (index_ == BackgroundCount() + 1) {
    name_ = kBackgroundNone;
    if (follower_) follower_->FollowBackground(nullptr, settings_.MatColor);
  } else if (follower_) {
    follower_->FollowBackground(picture_.isNull() ? nullptr : &picture_, settings_.MatColor);
  }
}

void Backgrounds::NextStructure(int k) {
  currentStructure_ = StepStructure(currentStructure_, k);
  // Painted again only when something lies on it: showing the background
  // has just painted it bare.
  if (paintedSize_.isEmpty()) {
    PaintBackground();
  } else if (!bare_) {
    RepaintBackground();
  }
  // When a structure file fails, the first structure is drawn instead on a fresh canvas. A failing
  // first structure is left as it is.
  if (!ShowStructure(currentStructure_) && currentStructure_ != kStructureFirst) {
    currentStructure_ = kStructureFirst;
    RepaintBackground();
    ShowStructure(currentStructure_);
  }
  // Structures up to kLastLightStructure get black pile counts, and later ones get white.
  SetTableauCountColor(currentStructure_ <= kLastLightStructure ? kBlack : kWhite);
  table_.update();
}

void Backgrounds::SetTableauCountColor(std::uint32_t color) {
  // Labels are numbered from 1 to kSharedPiles, and any label that is missing is skipped.
  for (int i = 1; i <= kSharedPiles; ++i) {
    QLabel* label = table_.lblTabCnt[i];
    if (!label) continue;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ColorFromBgr(color));
    label->setPalette(pal);
  }
}

bool Backgrounds::ShowStructure(std::int16_t n) {
  bare_ = false;
  const auto result = media::PaintPngFile(*png_, StructurePicture(folders_.AppPath, n),
                                          media::StructureTarget{&table_.FormPicture(), table_.TableOffsetX(),
                                                                 table_.TableOffsetY(), table_.TableBottom()});
  // Only the first structure failure in the run is reported.
  if (!result.ok() && !structureReported_) {
    structureReported_ = true;
    const media::PngMessage m = media::PngErrorMessage(result.error, result.detail);
    ui_.MsgBox(StructurePicture(folders_.AppPath, n) + vb::kParagraphBreak + m.text, platform::vbExclamation, m.title);
  }
  table_.update();
  return result.ok();
}

int Backgrounds::WindowWidthTwips() const {
  const QWidget* w = table_.window();
  // A visible window is measured by its outer frame, a hidden one by its inner width, and the
  // result is converted to twips.
  const int pixels = w->isVisible() ? w->frameGeometry().width() : w->width();
  return pixels * twipsPerPixel_;
}

void Backgrounds::ShowLogo(bool show) {
  PictureBox* box = table_.picLogo;
  if (!box) return;
  if (!show) {
    box->hide();
    return;
  }
  // At or below kSmallLogoWidthTwips the logo is 162x90; above it, 307x131.
  const bool small = WindowWidthTwips() <= kSmallLogoWidthTwips;
  const QSize size = small ? kSmallLogo : kLargeLogo;
  box->setGeometry(table_.LogoLeft, table_.LogoTop, size.width(), size.height());
  QImage image;
  const QString file = folders_.DataPath + (small ? media::kSmallLogoFile : media::kLogoFile);
  const auto result =
      media::PaintPngFile(*png_, file, media::BoxTarget{&image, &table_.FormPicture(), box->pos(), size});
  pictureReports_->Report(file, result);
  // On failure, the box keeps its old picture and its visibility is not changed.
  if (!result.ok()) return;
  box->SetPicture(image);
  box->show();
  box->raise();
}

void Backgrounds::ShowHand() {
  // The down hand comes first and the up hand second, each 29x55. A hand that fails to load keeps
  // its old picture.
  for (int k = 0; k < 2; ++k) {
    PictureBox* box = table_.picHand[k];
    if (!box) continue;
    box->resize(kHandSize);
    QImage image;
    const QString file = folders_.DataPath + kHandFiles[k];
    const auto result =
        media::PaintPngFile(*png_, file, media::BoxTarget{&image, &table_.FormPicture(), box->pos(), kHandSize});
    pictureReports_->Report(file, result);
    if (result.ok()) box->SetPicture(image);
  }
}

void Backgrounds::ManageBackground(const QString& action) {
  // Any action other than "Add" removes a picture.
  const bool adding = action == "Add";
  const QString userFolder = folders_.UserPath + kUserBackgrounds;
  // Adding opens in the folder last picked from, or in Documents when there is none. Removing
  // opens in the player's folder.
  QString start = adding ? media::GetPictureFolder(folders_) : userFolder;
  if (adding && start.isEmpty()) start = folders_.DocsPath;
  const std::optional<platform::ChosenFile> picked =
      ui_.GetOpenFileName({action.toUpper() + " Background Picture", start, kPictureFilter});
  // A cancelled dialog or an empty path does nothing.
  if (!picked || picked->path.isEmpty()) return;
  const QString chosen = picked->path;
  const QFileInfo file(chosen);
  const QString title = file.fileName();
  bool showAfter = true;

  if (adding) {
    if (title.size() > kMaxBackgroundName) {
      // The player record keeps 40 characters: a longer name could never be found again.
      ui_.MsgBox(ProblemText("The picture's name \"" + title + "\" is longer than " +
                             QString::number(kMaxBackgroundName) + " characters. Please rename it first."),
                 platform::vbExclamation, QString());
      return;
    }
    if (!QDir().mkpath(userFolder)) {
      ui_.MsgBox(ProblemText("Cannot create the folder " + userFolder), platform::vbExclamation, QString());
      return;
    }
    const QString target = userFolder + "/" + title;
    // Full paths are compared without regard to case, so a picture picked from inside the player's
    // folder is not copied onto itself.
    if (file.absoluteFilePath().toUpper() != QFileInfo(target).absoluteFilePath().toUpper()) {
      // A picture of the same name is replaced, and kept as it was when the
      // copy fails.
      const QString problem = platform::CopyWholeFile(chosen, target, true);
      if (!problem.isEmpty()) {
        ui_.MsgBox(ProblemText(PictureNotCopiedText(target, problem)), platform::vbExclamation, QString());
        return;
      }
      // Owner write permission is added to the copy so that this menu can later replace or delete
      // it.
      QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    }
    // The picture now there is tried, and told of, afresh, even when it or
    // one of its name could not be shown before.
    unreadable_.remove(target);
    toldUnreadable_.removeIf([&](const QString& told) { return told.startsWith(target + u'\n'); });
    name_ = title;
    // The picture's folder is remembered as the next starting place for Add.
    media::SetPictureFolder(folders_, file.absolutePath());
  } else {
    // Only the player's own added pictures may be deleted.
    if (QFileInfo(file.absolutePath()).canonicalFilePath() != QFileInfo(userFolder).canonicalFilePath()) {
      ui_.MsgBox(ProblemText("Only pictures in " + userFolder + " can be removed."), platform::vbExclamation,
                 QString());
      return;
    }
    // No is the default button, so pressing Enter keeps the picture.
    if (ui_.MsgBox("Are you sure you want to * DELETE * this background?",
                   platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                   "Delete Background") != platform::vbYes)
      return;
    QFile victim(chosen);
    if (!victim.remove()) {
      ui_.MsgBox(ProblemText("The picture " + chosen + " could not be deleted: " + victim.errorString()),
                 platform::vbExclamation, QString());
      return;
    }
    // After the current picture is deleted, its name no longer matches a listed path, unless
    // another path ends with it. LoadBackgroundList then falls to the first picture, or to "None".
    if (title == name_) {
      name_ = kBackgroundRemoved;
      index_ = 0;
    } else {
      // Deleting some other picture leaves the table as it is.
      showAfter = false;
    }
  }
  QString name = name_;
  // The current path is saved before the rebuild because a deletion shifts the indexes. With A, B,
  // C showing C at index 3, deleting A rebuilds the list as B, C, and C is found at index 2.
  const QString current = BackgroundList(index_);
  LoadBackgroundList(name);
  // The current picture keeps its place in the rebuilt list.
  if (!showAfter && !current.isEmpty()) {
    const int at = list_.indexOf(current);
    if (at >= 0) index_ = at + 1;
  }
  // An added picture is shown when it is the first listed path ending with its name.
  if (showAfter) ShowBackground();
}

}  // namespace table
