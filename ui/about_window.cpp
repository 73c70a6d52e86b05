/*
 * Builds the fixed-size "about" dialog, which shows the program icon, name, version, description
 * and disclaimer beside an OK button and a system-information button. It also holds the function
 * that opens the system-information tool. Every way of closing the dialog goes through the OK
 * button, which accepts it. StartSysInfo looks up the tool in the Windows registry and starts it
 * detached; otherwise it falls back to a message box that does not block.
 */
#include "ui/about_window.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

#include "quillabet/version.h"
#include "ui/controls.h"
#include "ui/icon.h"

namespace quillabet::ui {

// The flags make a tool window with a title and a close button only, with no minimise or maximise,
// and ask Windows for a fixed-size frame.
AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("Software version"));
  setWindowIcon(ProgramIcon());
  setAttribute(Qt::WA_DeleteOnClose);

  auto* icon = MakeLabel("picIcon", QString());
  icon->setPixmap(ProgramIcon().pixmap(64, 64));
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  auto* title = MakeLabel("lblTitle", QStringLiteral("Quillabet Vindralux"));
  QFont titleFont = title->font();
  // The title becomes 1.6 times the label font's size and bold: a 9-point font becomes 14.4
  // points.
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
  titleFont.setBold(true);
  title->setFont(titleFont);
  // This joins two string literals when compiling, so QUILLABET_VERSION must expand to a string
  // literal.
  auto* version = MakeLabel("Label1", QStringLiteral("Version " QUILLABET_VERSION));
  auto* description = MakeLabel("lblDescription",
                                QStringLiteral("Design of degenerate PCR primers and hybridisation "
                                               "probes: translation, melting temperatures "
                                               "and primer dimers."),
                                true);
  // A floor width for the wrapped description keeps the layout from squeezing it into a narrow,
  // tall column.
  description->setMinimumWidth(330);
  auto* disclaimer = MakeLabel("lblDisclaimer",
                               QStringLiteral("This program is distributed in the hope that it "
                                              "will be useful, but without any warranty."),
                               true);

  auto* rule = Named(new QFrame, "Line1");
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);

  ok_ = Named(new QPushButton(QStringLiteral("OK")), "cmdOK");
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  auto* sysInfo = Named(new QPushButton(QStringLiteral("Sytem info.(&S)...")), "cmdSysInfo");
  // This button never becomes the default by taking the focus, so Enter does not start the tool.
  sysInfo->setAutoDefault(false);
  // The dialog is passed as the message parent, so a fallback message box is window-modal over it.
  connect(sysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(this); });

  auto* texts = new QVBoxLayout;
  texts->addWidget(title);
  texts->addWidget(version);
  texts->addSpacing(8);
  texts->addWidget(description);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(sysInfo);

  auto* layout = new QGridLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(icon, 0, 0);
  layout->addLayout(texts, 0, 1, 1, 2);
  layout->addWidget(rule, 1, 0, 1, 3);
  layout->addWidget(disclaimer, 2, 0, 1, 2);
  layout->addLayout(buttons, 2, 2, Qt::AlignTop);
  layout->setColumnStretch(1, 1);
}

// Clicking OK emits clicked, which is connected to accept, so Escape and the close button end the
// dialog as Accepted.
void AboutWindow::reject() { ok_->click(); }

void StartSysInfo(QWidget* messageParent) {
#ifdef Q_OS_WIN
  const QString machine = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\");
  const QSettings msinfo(machine + QStringLiteral("Shared Tools\\MSINFO"), QSettings::NativeFormat);
  // The PATH value names the program itself. If it fails to start, control falls through to the
  // message box without trying the second key.
  if (msinfo.contains(QStringLiteral("PATH"))) {
    if (QProcess::startDetached(msinfo.value(QStringLiteral("PATH")).toString(), {})) return;
  } else {
    // Only when PATH is absent is MSINFO32.EXE looked for in the directory stored under "Shared
    // Tools Location".
    const QSettings location(machine + QStringLiteral("Shared Tools Location"),
                             QSettings::NativeFormat);
    if (location.contains(QStringLiteral("MSINFO"))) {
      const QString program =
          location.value(QStringLiteral("MSINFO")).toString() + QStringLiteral("\\MSINFO32.EXE");
      if (QFileInfo(program).isFile() && QProcess::startDetached(program, {})) return;
    }
  }
#endif
  auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Quillabet"),
                              QString::fromUtf8("現時点ではｼｽﾃﾑ情報を使用できません"),
                              QMessageBox::Ok, messageParent);
  box->setObjectName(QStringLiteral("SysInfoMessage"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace quillabet::ui
