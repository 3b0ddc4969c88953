/*
 * Runs the connection dialog: the player picks host or remote, types the host's address when
 * joining and the port, and Connect checks both before storing them as the dialog's choice and
 * accepting. CheckHostAddress and ParsePort do the checking, and cmdConnect_Click calls them in
 * that order. The radio buttons only switch which fields and texts are shown. A rejected value
 * brings up a box and leaves the dialog open.
 */
#include "net/frm_connect.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "platform/ui.h"
#include "platform/vb.h"

namespace net {

namespace {

constexpr int kDialogTopBelowMain = 20;  // pixels below the main window's top edge
constexpr char kClickConnectText[] = "Click CONNECT to get your IP ADDRESS";

}  // namespace

AddressCheck CheckHostAddress(const QString& text) {
  const QString s = vb::Trim(text);
  if (s.isEmpty() || s.size() > kMaxAddressLength) return AddressCheck::NotValid;
  int start = 2;
  for (int dot = 0; dot < 3; ++dot) {
    const int found = vb::InStr(s, QStringLiteral("."), start);
    if (found == 0) return AddressCheck::NotDotted;
    start = found + 1;
  }
  return AddressCheck::Ok;
}

int ParsePort(const QString& text) {
  // Allowing at most five digits keeps toInt from overflowing. The range test below then refuses
  // "0" and "99999", and the pattern refuses "+80" and "-1".
  static const QRegularExpression digits(QStringLiteral("^\\d{1,5}$"));
  const QString s = text.trimmed();
  if (!digits.match(s).hasMatch()) return 0;
  const int port = s.toInt();
  return port >= kLowestPort && port <= kHighestPort ? port : 0;
}

QString HostAddressLog(const QStringList& addresses) {
  QString log = QStringLiteral(
      "Give your opponent one of these addresses. Behind a router, give the router's Internet address "
      "instead; the router must pass the port on to this computer.\r\n\r\nHOST IP ADDRESS:");
  // Each address goes on a line of its own under the heading, so an empty list leaves only the
  // heading.
  for (const QString& a : addresses) log += vb::kCrLf + a;
  return log;
}

FrmConnect::FrmConnect(const QString& PlayerName, platform::UiService& ui, std::function<void()> showHelp,
                       QWidget* mainWindow)
    : QDialog(mainWindow), ui_(ui) {
  setWindowTitle(kConnectCaption);
  setModal(true);
  lblHeading = new QLabel(QStringLiteral("Internet Play"), this);
  QFont heading = lblHeading->font();
  heading.setBold(true);
  heading.setPointSize(heading.pointSize() + 4);
  lblHeading->setFont(heading);
  lblPlayerName = new QLabel(QStringLiteral("Your online player name is: "), this);
  lblName = new QLabel(PlayerName, this);
  lblName->setToolTip(QStringLiteral("Change your player name BEFORE connecting"));
  lblSetup = new QLabel(QStringLiteral("One player must act as Host for an Internet game. The other player should "
                                       "click the Remote option and then enter in the IP Address that the Host "
                                       "player gives you."),
                        this);
  lblSetup->setWordWrap(true);
  optHost = new QRadioButton(QStringLiteral("You are the HOST player"), this);
  optRemote = new QRadioButton(QStringLiteral("You are the REMOTE player"), this);
  // The dialog opens in host mode, which is why the address box starts hidden; optRemote_Click
  // shows it.
  optHost->setChecked(true);
  lblStatus = new QLabel(QString::fromLatin1(kClickConnectText), this);
  txtHostIP = new QLineEdit(QString::fromLatin1(kExampleAddress), this);
  txtHostIP->setToolTip(QStringLiteral("The HOST must give you this number."));
  txtHostIP->hide();
  lblPort = new QLabel(QStringLiteral("PORT Number:"), this);
  txtPort = new QLineEdit(QString::fromLatin1(kDefaultPortText), this);
  txtPort->setToolTip(QStringLiteral("Leave the PORT# alone, unless you have a problem!"));
  cmdConnect = new QPushButton(QStringLiteral("Connect"), this);
  cmdConnect->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cmdHelp = new QPushButton(QStringLiteral("&Help"), this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(lblHeading, 0, 0, 1, 3);
  grid->addWidget(lblPlayerName, 1, 0);
  grid->addWidget(lblName, 1, 1, 1, 2);
  grid->addWidget(lblSetup, 2, 0, 1, 3);
  grid->addWidget(optHost, 3, 0, 1, 3);
  grid->addWidget(optRemote, 4, 0, 1, 3);
  grid->addWidget(lblStatus, 5, 0, 1, 3);
  grid->addWidget(txtHostIP, 6, 0, 1, 3);
  grid->addWidget(lblPort, 7, 0);
  grid->addWidget(txtPort, 7, 1);
  grid->addWidget(cmdConnect, 8, 0);
  grid->addWidget(cmdCancel, 8, 1);
  grid->addWidget(cmdHelp, 8, 2);
  // The dialog grows and shrinks with the address box.
  grid->setSizeConstraint(QLayout::SetFixedSize);
  // The fixed width gives the word-wrapped set-up text a width to wrap at, since the fixed-size
  // layout would otherwise size the label by its own hint.
  lblSetup->setFixedWidth(400);

  connect(optHost, &QRadioButton::clicked, this, &FrmConnect::optHost_Click);
  connect(optRemote, &QRadioButton::clicked, this, &FrmConnect::optRemote_Click);
  connect(cmdConnect, &QPushButton::clicked, this, &FrmConnect::cmdConnect_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  // An empty showHelp is allowed, and then Help does nothing.
  connect(cmdHelp, &QPushButton::clicked, this, [showHelp] {
    if (showHelp) showHelp();
  });

  if (mainWindow) {
    const QRect main = mainWindow->frameGeometry();
    // The dialog sits to the right of the main window's left edge by its own current width, and 20
    // pixels below the main window's top.
    move(main.left() + width(), main.top() + kDialogTopBelowMain);
  }
}

void FrmConnect::optHost_Click() {
  lblStatus->setText(QString::fromLatin1(kClickConnectText));
  txtHostIP->hide();
  cmdConnect->setText(QStringLiteral("Connect"));
}

void FrmConnect::optRemote_Click() {
  lblStatus->setText(QStringLiteral("Enter the Host's IP Address here:"));
  lblStatus->show();
  txtHostIP->show();
  // The example address is selected so that the first keystroke replaces it.
  SelectAddress();
  cmdConnect->setText(QStringLiteral("Ready to Connect"));
}

void FrmConnect::SelectAddress() {
  txtHostIP->setFocus();
  txtHostIP->selectAll();
}

void FrmConnect::cmdConnect_Click() {
  ConnectChoice choice;
  choice.host = optHost->isChecked();
  // Only a remote player's address is checked; for the host, hostIP stays empty.
  if (!choice.host) {
    switch (CheckHostAddress(txtHostIP->text())) {
      case AddressCheck::NotValid:
        ui_.MsgBox(kAddressNotValidText, platform::vbCritical, kLanGameTitle);
        SelectAddress();
        // After a refused address the dialog stays open and choice_ keeps its old value, so
        // Choice().confirmed stays false until every check passes.
        return;
      case AddressCheck::NotDotted:
        ui_.MsgBox(kAddressDotsText, platform::vbCritical, kAddressDotsTitle);
        SelectAddress();
        return;
      case AddressCheck::Ok: break;
    }
    choice.hostIP = vb::Trim(txtHostIP->text());
  }
  // The port is checked after the address, so when both are wrong only the address box is shown
  // first.
  choice.port = ParsePort(txtPort->text());
  if (choice.port == 0) {
    ui_.MsgBox(kPortText, platform::vbCritical, kLanGameTitle);
    txtPort->setFocus();
    txtPort->selectAll();
    return;
  }
  choice.confirmed = true;
  // choice_ is written only here, once every check has passed, just before accept closes the
  // dialog.
  choice_ = choice;
  optHost->hide();
  optRemote->hide();
  if (choice.host) lblStatus->setText(QStringLiteral("WAIT... Your IP Address will appear when ready:"));
  accept();
}

}  // namespace net
