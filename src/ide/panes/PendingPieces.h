#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace vantorel::ide {

// The pieces of a streamed answer that arrive in one turn of the event loop, handed on together at the next turn:
// each hand-over costs time that grows with what is already shown, so a large answer read in one block would freeze
// the window if every piece went on alone.
class TPendingPieces : public QObject {
  Q_OBJECT

public:
  using TOnFlush = std::function<void(const QString &text)>;

  explicit TPendingPieces(TOnFlush onFlush, QObject *parent = nullptr);

  void Add(const QString &piece);
  // Hands on what is pending now, if anything.
  void Flush();

private:
  TOnFlush FOnFlush;
  QTimer FTimer;
  QString FText;
};

} // namespace vantorel::ide
