#include "steady_caret.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QObject>
#include <QStyleHints>

namespace tcollection {

namespace {

// Beyond any real class name, and short enough that a repaint is still
// lost in the noise (a thousand characters take well under a millisecond).
constexpr qsizetype LongestBlinkingText = 1000;

class SteadyCaret : public QObject {
 public:
  explicit SteadyCaret(QLineEdit* edit) : QObject(edit) {
    connect(edit, &QLineEdit::textChanged, this, &SteadyCaret::TextChanged);
    TextChanged(edit->text());
  }
  SteadyCaret(const SteadyCaret&) = delete;
  SteadyCaret& operator=(const SteadyCaret&) = delete;
  ~SteadyCaret() override {
    if (steady_) QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
  }

 private:
  void TextChanged(const QString& text) {
    const bool steady = text.size() > LongestBlinkingText;
    if (steady == steady_) return;
    QStyleHints* hints = QGuiApplication::styleHints();
    if (steady) flashTime_ = hints->cursorFlashTime();
    steady_ = steady;
    // 0 is no blinking; a line edit that has the focus follows at once.
    hints->setCursorFlashTime(steady ? 0 : flashTime_);
  }

  bool steady_ = false;
  int flashTime_ = 0;  // what blinking was before it stopped
};

}  // namespace

void KeepCaretSteadyForLongText(QLineEdit* edit) { new SteadyCaret(edit); }

}  // namespace tcollection
