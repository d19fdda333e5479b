#pragma once
// Controls are addressed by their numeric ids, as the dialogs' tables give
// them. Convention for the whole tree:
//   - a control with id N has the object name "id<N>" (for example "id998"
//     for the help button); menu actions likewise ("id106" = "Alarm ein");
//   - where the id is itself a value (priorities 160 to 163, objects 851 to
//     856), the buttons sit in a QButtonGroup under their id, and also carry
//     the object name, so both control<T>() and group->checkedId() work.
// Ids are frozen: tests and callers use the same numbers.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QObject>
#include <QString>

namespace orbilo::platform {

[[nodiscard]] inline QString controlName(int id) { return QStringLiteral("id%1").arg(id); }

// Gives `object` the object name for `id`.
inline void setControlId(QObject* object, int id) { object->setObjectName(controlName(id)); }

// The id of an object named "id<N>", or -1.
[[nodiscard]] inline int controlId(const QObject* object) {
  const QString name = object ? object->objectName() : QString();
  if (!name.startsWith(QLatin1String("id"))) return -1;
  bool ok = false;
  const int id = name.mid(2).toInt(&ok);
  return ok ? id : -1;
}

// The control of type T with id `id` anywhere below `parent`, or nullptr.
template <class T>
[[nodiscard]] T* control(const QObject* parent, int id) {
  return parent ? parent->findChild<T*>(controlName(id)) : nullptr;
}

// Puts `button` into `group` under `value` and names it "id<value>".
inline void addValueButton(QButtonGroup* group, QAbstractButton* button, int value) {
  setControlId(button, value);
  group->addButton(button, value);
}

// Checks the button of `value` in `group`; false when there is none.
[[nodiscard]] inline bool checkValue(QButtonGroup* group, int value) {
  QAbstractButton* b = group->button(value);
  if (!b) return false;
  b->setChecked(true);
  return true;
}

}  // namespace orbilo::platform
