// Two programs' connection objects in one process, chatting over
// 127.0.0.1: the lines on the wire, what each side shows, links, the
// host's quit, and the opponent's avatar kept for the next connection.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "net/chat_lines.h"
#include "net/connection.h"
#include "net/net_rig.h"
#include "platform/system.h"
#include "platform/vb.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace net {
namespace {

using net_test::RunUntil;
using net_test::Side;
using net_test::When;

// Records each address it is asked to open and reports success, so the test can compare the list
// with the links the player agreed to.
struct RecordingOpener : platform::UrlOpener {
  bool Open(const QString& address) override {
    opened << address;
    return true;
  }
  QStringList opened;
};

// Stands between the remote and the host, passing the bytes on and keeping
// a copy of each direction.
class Relay : public QObject {
 public:
  // Listens on a port the system picks, and on the remote's call opens a socket to the host;
  // `hostPort` is called only then, so it may read a port that is set after the relay is built.
  explicit Relay(std::function<int()> hostPort) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this, hostPort] {
      remote_ = server_.nextPendingConnection();
      host_ = new QTcpSocket(this);
      Pipe(remote_, host_, toHost);
      Pipe(host_, remote_, toRemote);
      // Both pipes are wired before the host is dialled, so the host's first lines already reach a
      // handler and are copied.
      host_->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(hostPort()));
    });
  }
  int Port() const { return server_.serverPort(); }
  QByteArray toHost, toRemote;

 private:
  // Copies what `from` delivers into `copy` and writes it on to `to`; on disconnect it drains what
  // is left before closing `to`, so a last line such as "GO" reaches both the copy and the other
  // side.
  void Pipe(QTcpSocket* from, QTcpSocket* to, QByteArray& copy) {
    auto pass = [from, to, &copy] {
      const QByteArray bytes = from->readAll();
      copy += bytes;
      to->write(bytes);
    };
    connect(from, &QTcpSocket::readyRead, this, pass);
    connect(from, &QTcpSocket::disconnected, this, [pass, to] {
      pass();
      to->disconnectFromHost();
    });
  }
  QTcpServer server_;
  QTcpSocket* remote_ = nullptr;
  QTcpSocket* host_ = nullptr;
};

// Sends a line the way the player would, by filling the chat input and pressing send.
void Type(Side& side, const QString& text) {
  side.conn->frmChat()->txtInput->setText(text);
  side.conn->cmdSend_Click();
}

// Delivers only a release at (5, 5) inside the widget with no buttons still held, which is the
// event the avatar's click handling is given here.
void Release(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), button,
                      Qt::NoButton, modifiers);
  QCoreApplication::sendEvent(widget, &release);
}

// Reads the side's first opponent record, which is one record long, and returns its avatar name
// trimmed; "(no file)" makes a missing file fail the comparison visibly.
QString StoredAvatar(const Side& side) {
  QFile file(side.NetFilePath());
  if (!file.open(QIODevice::ReadOnly)) return "(no file)";
  return vb::TrimRecord(play::ScoreRec::Decode(file.read(play::kNetScoreRecordLength)).AvatarFile);
}

TEST(ChatWire, TwoProgramsChatBothWaysAndTheHostsQuitAsksTheRemoteToSaveOnce) {
  TempHome home;
  Side bob("Bob", home.Path());
  Side ann("Ann", home.Path());
  // Only Bob has these sounds, so only his side can play the slap and the applause.
  WriteFile(bob.folders.UserPath + "Sounds/slap.wav");
  WriteFile(bob.folders.UserPath + "Sounds/applause.wav");
  RecordingOpener opener;
  bob.conn->SetUrlOpener(&opener);
  // Ann dials the relay rather than Bob, so every byte of both directions is kept for the checks
  // below.
  Relay relay([&] { return bob.Port(); });
  bob.Host();
  ann.Remote([&] { return relay.Port(); });
  bob.StartSetup();
  When join([&] { return bob.Listening(); }, [&] { ann.StartSetup(); });
  // Bob's boxes take these answers in order: No to the first link and Yes to the second, so only
  // example.org/b is opened.
  bob.ui.QueueAnswer(platform::vbNo);
  bob.ui.QueueAnswer(platform::vbYes);
  When talk([&] { return bob.conn->HandshakeDone() && ann.conn->HandshakeDone(); },
            [&] {
              Type(bob, " hi there ");
              // "<SLAP>" goes out as "<SMACK>" and "WAV applause" gains ".wav"; "HTTPX:evil" is
              // shown but asks no question.
              for (const char* line : {"<SLAP>", "WAV applause", "hello", "http://example.org/a", "HTTPX:evil"})
                Type(ann, line);
            });
  // A link that came while the first question was open would only be logged.
  When second([&] { return bob.ui.boxes.size() == 1; }, [&] { Type(ann, "https://example.org/b"); });
  QString bobLog, annLog;
  bool slapShown = false;
  // Two boxes mean both link questions were asked, so the logs are complete before the goodbye.
  When quit([&] { return bob.ui.boxes.size() == 2; },
            [&] {
              bobLog = bob.conn->frmChat()->Log();
              annLog = ann.conn->frmChat()->Log();
              slapShown = !bob.conn->frmChat()->imgSlap->isHidden();
              // A turn on the table makes this a game in progress, which is what makes the remote
              // ask to save.
              ann.state.CurrentTurn = table::Turn::Local;  // a game on the remote's table
              bob.conn->SayGoodbye();
            });
  ASSERT_TRUE(RunUntil([&] { return bob.returned && ann.returned; }, {&bob, &ann}));
  // At real speed, lines still on the way after both sides returned get handled, so a second save
  // question would show up in the box count.
  ann.wait.SetTimeScale(1);
  ann.wait.Pause(0.2);

  // Each line is "SY", a count that rises per sender, "#", the name and the text: Ann's lines are
  // 1 to 5, while Bob's greeting is 1 and his quit 2.
  EXPECT_TRUE(
      relay.toHost.contains("SY  1#Ann: <SMACK>\nSY  2#Ann: WAV applause.wav\nSY  3#Ann: hello\n"
                            "SY  4#Ann: http://example.org/a\nSY  5#Ann: HTTPX:evil\n"))
      << relay.toHost.toStdString();
  EXPECT_TRUE(relay.toRemote.contains("NM Bob\nSY  1#Bob: hi there\n")) << relay.toRemote.toStdString();
  EXPECT_TRUE(relay.toRemote.endsWith("SY  2#Bob Quit!^\nGO\n")) << relay.toRemote.toStdString();

  // " hi there " is trimmed to "hi there" both on the wire and in the log.
  EXPECT_TRUE(bobLog.contains("\r\nBob: hi there")) << bobLog.toStdString();
  EXPECT_TRUE(
      bobLog.endsWith("\r\nAnn: hello\r\nAnn: http://example.org/a\r\nAnn: HTTPX:evil\r\n"
                      "Ann: https://example.org/b"))
      << bobLog.toStdString();
  EXPECT_TRUE(annLog.contains("\r\nBob: hi there")) << annLog.toStdString();
  EXPECT_TRUE(annLog.contains("\r\nSent: You slapped your opponent! \r\nSent: WAV applause\r\nAnn: hello"))
      << annLog.toStdString();
  EXPECT_TRUE(slapShown);
  const QStringList played(bob.sound.played.begin(), bob.sound.played.end());
  EXPECT_TRUE(played.contains(bob.folders.UserPath + "Sounds/slap.wav"));
  EXPECT_TRUE(played.contains(bob.folders.UserPath + "Sounds/applause.wav"));

  ASSERT_EQ(bob.ui.boxes.size(), 2u);
  EXPECT_EQ(bob.ui.boxes[0].title, kLinkTitle);
  EXPECT_TRUE(bob.ui.boxes[0].text.contains("http://example.org/a"));
  EXPECT_TRUE(bob.ui.boxes[1].text.contains("https://example.org/b"));
  EXPECT_EQ(opener.opened, QStringList{"https://example.org/b"});

  // The quit line and the "GO" may be handled in either order: one save
  // question all the same.
  QStringList annBoxes = ann.BoxTexts();
  annBoxes.sort();
  EXPECT_EQ(annBoxes, (QStringList{kDealerEndedText, kSaveAtEndText}));
  EXPECT_EQ(ann.net.NetConnIndex, play::kNetOffline);
}

// A picture with a 25-character name, chosen for the opponent, is kept in
// his record under a name that fits and shows again at the next connection;
// Ctrl with the left button shows the default and leaves the record as it
// was.
TEST(ChatWire, TheOpponentsAvatarShowsAgainAtTheNextConnection) {
  TempHome home;
  Side bob("Bob", home.Path());
  Side ann("Ann", home.Path());
  // The default avatar is read from the source tree's Data folder.
  bob.folders.AppPath = QStringLiteral(MARROWDALE_SOURCE_DIR "/");
  const QString picture = home.Path() + "/Pictures/my_opponents_portrait.jpg";
  QDir().mkpath(home.Path() + "/Pictures");
  QImage face(40, 50, QImage::Format_RGB32);
  face.fill(Qt::darkCyan);
  ASSERT_TRUE(face.save(picture, "JPG"));
  // This file answers the picture chooser that the right click opens.
  bob.ui.files.push_back(platform::ChosenFile{picture, "my_opponents_portrait.jpg"});
  const QString defaultAvatar = QStringLiteral(MARROWDALE_SOURCE_DIR "/Data/Avatars/~MD^.jpg");
  // The 25-character name keeps the first 16 characters of its base plus ".jpg", 20 in all.
  const QString kept = bob.folders.UserPath + "Avatars/my_opponents_por.jpg";
  bob.Host();
  ann.Remote([&] { return bob.Port(); });

  QStringList shown;  // what the host's window showed, step by step
  QStringList stored;
  // Clears both `returned` flags so that `RunUntil` waits for this connection, runs `then` once
  // both handshakes are done, lets the remote end it, and reports whether both sides returned.
  auto connectAndThen = [&](std::function<void()> then) {
    bob.returned = ann.returned = false;
    bob.StartSetup();
    When join([&] { return bob.Listening(); }, [&] { ann.StartSetup(); });
    When act([&] { return bob.conn->HandshakeDone() && ann.conn->HandshakeDone(); },
             [&] {
               then();
               ann.conn->SetupInternet();  // the remote ends it
             });
    return RunUntil([&] { return bob.returned && ann.returned; }, {&bob, &ann});
  };
  ASSERT_TRUE(connectAndThen([&] {
    FrmChat* chat = bob.conn->frmChat();
    shown << chat->ShownAvatar();
    // Right click picks the picture and stores it, while Ctrl with the left button shows the
    // default and leaves the stored name as it was.
    Release(chat->ImgAvatar, Qt::RightButton);
    shown << chat->ShownAvatar();
    stored << StoredAvatar(bob);
    Release(chat->ImgAvatar, Qt::LeftButton, Qt::ControlModifier);
    shown << chat->ShownAvatar();
    stored << StoredAvatar(bob);
  }));
  // A fresh connection shows the kept picture without being asked.
  ASSERT_TRUE(connectAndThen([&] { shown << bob.conn->frmChat()->ShownAvatar(); }));

  EXPECT_EQ(shown, (QStringList{defaultAvatar, kept, defaultAvatar, kept}));
  EXPECT_EQ(stored, (QStringList{"my_opponents_por.jpg", "my_opponents_por.jpg"}));
  // The kept copy is the chosen picture itself, still 40 by 50.
  EXPECT_EQ(QImage(kept).size(), QSize(40, 50));
}

}  // namespace
}  // namespace net
