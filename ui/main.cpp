#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <string_view>

#include "quillabet/version.h"
#include "ui/design_window.h"
#include "ui/icon.h"

namespace {

// A command line that only asks for the help or the version opens no window,
// so it must work without a display (a terminal over ssh, help2man at build
// time): Qt then starts on its offscreen platform.
bool AsksOnlyForText(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "-h" || a == "-?" || a == "--help" || a == "--help-all" || a == "-v" ||
        a == "--version") {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksOnlyForText(argc, argv)) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  quillabet::ui::PresentToDesktop();
  QApplication::setApplicationVersion(QStringLiteral(QUILLABET_VERSION));

  // Qt has already taken its own options (-platform, -style, ...) off the
  // command line; --help-all lists them.
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Designs degenerate PCR primers and hybridisation probes in one window: reverse and\n"
      "forward translation under seventeen genetic codes, the members of lowest and highest\n"
      "melting temperature, the Tm reports, the annealing-temperature range and primer dimers.\n"
      "Designs are kept in .quillabet files; the File menu saves, opens and exports them.\n"
      "For scripts and batch work, see quillabet-cli."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("file"),
                               QStringLiteral("A design file (.quillabet) to open."),
                               QStringLiteral("[file]"));
  parser.process(app);
  if (parser.positionalArguments().size() > 1) {
    std::fputs("quillabet: give at most one design file\n", stderr);
    return 2;
  }

  quillabet::ui::DesignWindow window;
  window.resize(window.sizeHint());
  window.move(QGuiApplication::primaryScreen()->availableGeometry().center() -
              window.rect().center());
  window.show();
  // A copy a crashed run left behind comes first; then the file asked for.
  window.offerRecovery();
  if (!parser.positionalArguments().isEmpty() && window.settleUnsavedChanges()) {
    window.openDesignFile(parser.positionalArguments().first());
  }
  return app.exec();
}
