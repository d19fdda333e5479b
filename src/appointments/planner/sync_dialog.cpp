/*
 * Builds the settings form in code from a SyncDialogInput and hands the edited values back through
 * settings() and password(). The input is copied and serves as the base of the result, so whatever
 * has no field keeps its old value. OK runs accept(), which checks the same trimmed settings the
 * caller will read and keeps the dialog open while something is wrong. Nothing is stored here: the
 * caller reads both getters after the dialog was accepted.
 */
#include "appointments/planner/sync_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogkit/standard_buttons.h"
#include "platform/qt/control_id.h"
#include "records/appointments/record_keys.h"

namespace orbilo::planner {
namespace {

// The spoken name is set separately because the visible caption carries an ampersand and a colon.
// The owner widget owns the field.
QLineEdit* field(QWidget* owner, int id, const QString& spokenName, const QString& text) {
  auto* edit = new QLineEdit(text, owner);
  platform::setControlId(edit, id);
  edit->setAccessibleName(spokenName);
  return edit;
}

// The buddy makes the caption's Alt shortcut move the focus to the field.
QLabel* labelFor(QWidget* owner, const QString& caption, QWidget* buddy) {
  auto* label = new QLabel(caption, owner);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// objectCalendars_ gets one slot for each calendar in the settings, all null at first; a slot
// stays null when its object has no field.
SyncSettingsDialog::SyncSettingsDialog(QWidget* owner, const SyncDialogInput& input)
    : QDialog(owner), input_(input), objectCalendars_(input.settings.objectCalendars.size(), nullptr) {
  setObjectName(QString::fromLatin1(kSyncDialog));
  setWindowTitle(QStringLiteral("Synchronisation"));
  const SyncSettings& s = input.settings;
  auto* layout = new QVBoxLayout(this);

  auto* server = new QGroupBox(QStringLiteral("CalDAV-Server"), this);
  auto* serverForm = new QFormLayout(server);
  url_ = field(server, kSyncUrl, QStringLiteral("Server-Adresse (URL)"), s.url);
  url_->setPlaceholderText(QStringLiteral("https://server.example/dav/ oder die Adresse eines Kalenders"));
  user_ = field(server, kSyncUser, QStringLiteral("Benutzername"), s.user);
  password_ = field(server, kSyncPassword, QStringLiteral("Passwort"), QString());
  password_->setEchoMode(QLineEdit::Password);
  auto* note = new QLabel(server);
  platform::setControlId(note, kSyncKeyringNote);
  note->setWordWrap(true);
  // Plain text, because the keyring's message is inserted below and must not be read as markup.
  note->setTextFormat(Qt::PlainText);
  // Three cases, with the missing keyring first: it closes the field whatever passwordKept says.
  // With a kept password the field stays empty and the placeholder tells that one exists; the
  // password itself is not shown.
  if (!input.keyringProblem.isEmpty()) {
    password_->setEnabled(false);
    note->setText(QStringLiteral("Kein Schlüsselbund: %1\nDas Passwort lässt sich nicht aufbewahren und wird "
                                 "nirgends sonst gespeichert; ohne Schlüsselbund kann die Synchronisation "
                                 "nicht laufen, auch nicht regelmäßig im Hintergrund.")
                      .arg(input.keyringProblem));
  } else if (input.passwordKept) {
    password_->setPlaceholderText(QStringLiteral("im Schlüsselbund gespeichert"));
    note->setText(
        QStringLiteral("Das Passwort liegt im Schlüsselbund des Desktops. Lassen Sie das Feld leer, "
                       "um es zu behalten."));
  } else {
    note->setText(
        QStringLiteral("Das Passwort wird im Schlüsselbund des Desktops aufbewahrt, nicht in Orbilos "
                       "Einstellungen."));
  }
  note->setAccessibleName(QStringLiteral("Hinweis zum Passwort"));
  // Has to follow the branches above, since it copies the text they chose.
  note->setAccessibleDescription(note->text());
  serverForm->addRow(labelFor(server, QStringLiteral("&URL:"), url_), url_);
  serverForm->addRow(labelFor(server, QStringLiteral("&Benutzername:"), user_), user_);
  serverForm->addRow(labelFor(server, QStringLiteral("&Passwort:"), password_), password_);
  serverForm->addRow(note);
  layout->addWidget(server);

  auto* calendars = new QGroupBox(QStringLiteral("Kalender"), this);
  auto* calendarsLayout = new QVBoxLayout(calendars);
  allInOne_ = new QRadioButton(QStringLiteral("&Ein Kalender für alle Terminobjekte"), calendars);
  platform::setControlId(allInOne_, kSyncAllInOne);
  calendarsLayout->addWidget(allInOne_);
  auto* allForm = new QFormLayout;
  calendar_ = field(calendars, kSyncCalendar, QStringLiteral("Kalender für alle Terminobjekte"), s.calendar);
  calendar_->setPlaceholderText(QStringLiteral("leer: die URL ist der Kalender"));
  allForm->addRow(labelFor(calendars, QStringLiteral("&Kalender:"), calendar_), calendar_);
  allForm->setContentsMargins(24, 0, 0, 0);
  calendarsLayout->addLayout(allForm);
  perObject_ = new QRadioButton(QStringLiteral("Ein Kalender &je Terminobjekt"), calendars);
  platform::setControlId(perObject_, kSyncPerObject);
  calendarsLayout->addWidget(perObject_);
  auto* objectForm = new QFormLayout;
  objectForm->setContentsMargins(24, 0, 0, 0);
  for (const ObjectName& object : input.objects) {
    // The object's code becomes its slot: 853 is slot 2 and gets control id 2813. A code below the
    // first object turns into a huge unsigned number, so the one comparison below rejects codes on
    // both sides of the range.
    const auto index = static_cast<std::size_t>(object.code - appointments::kFirstObject);
    if (index >= objectCalendars_.size()) continue;
    QLineEdit* edit = field(calendars, kSyncObjectCalendar + static_cast<int>(index),
                            QStringLiteral("Kalender für %1").arg(object.name), s.objectCalendars[index]);
    edit->setPlaceholderText(QStringLiteral("leer: nicht synchronisieren"));
    // The slot keeps the object's own index, not its place in the form, so settings() writes the
    // text back to the right object even when objects in between have no name.
    objectCalendars_[index] = edit;
    objectForm->addRow(labelFor(calendars, object.name + QLatin1Char(':'), edit), edit);
  }
  calendarsLayout->addLayout(objectForm);
  (s.perObject ? perObject_ : allInOne_)->setChecked(true);
  // Without a named object there would be no calendar field to fill in, so the choice is closed.
  perObject_->setEnabled(!input.objects.empty());
  layout->addWidget(calendars);

  auto* every = new QHBoxLayout;
  minutes_ = new QSpinBox(this);
  platform::setControlId(minutes_, kSyncMinutes);
  // From 0 to one day, 1440 minutes. The lowest value shows the special text "aus" in place of "0
  // Minuten".
  minutes_->setRange(0, 24 * 60);
  minutes_->setValue(s.minutes);
  minutes_->setSpecialValueText(QStringLiteral("aus"));
  minutes_->setSuffix(QStringLiteral(" Minuten"));
  minutes_->setAccessibleName(
      QStringLiteral("Während der Terminplaner läuft, synchronisieren alle … Minuten"));
  every->addWidget(
      labelFor(this, QStringLiteral("Während der Terminplaner läuft, synchronisieren &alle"), minutes_));
  every->addWidget(minutes_);
  every->addStretch();
  layout->addLayout(every);

  problem_ = new QLabel(this);
  platform::setControlId(problem_, kSyncProblem);
  problem_->setWordWrap(true);
  // Plain text here too, so a message is shown letter by letter.
  problem_->setTextFormat(Qt::PlainText);
  problem_->setAccessibleName(QStringLiteral("Fehler in den Angaben"));
  problem_->hide();
  layout->addWidget(problem_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  platform::setControlId(ok, dialogkit::kIdOk);
  ok->setDefault(true);
  auto* back = new QPushButton(QStringLiteral("Zurück"), this);
  platform::setControlId(back, dialogkit::kIdBack);
  buttons->addWidget(ok);
  buttons->addWidget(back);
  layout->addLayout(buttons);
  dialogkit::setButtonPicture(this, dialogkit::kIdOk, platform::ButtonPicture::Ok);
  dialogkit::setButtonPicture(this, dialogkit::kIdBack, platform::ButtonPicture::Back);
  connect(ok, &QPushButton::clicked, this, &SyncSettingsDialog::accept);
  connect(back, &QPushButton::clicked, this, &QDialog::reject);
  // One connection is enough: the two radio buttons share a parent and exclude each other, so
  // choosing either one toggles this one. The initial choice was made before this connection,
  // which is why the constructor calls showPairing itself further down.
  connect(allInOne_, &QRadioButton::toggled, this, [this] { showPairing(); });

  // Tab in reading order, top to bottom.
  std::vector<QWidget*> order = {url_, user_, password_, allInOne_, calendar_, perObject_};
  // Null slots are left out, because setTabOrder needs real widgets.
  for (QLineEdit* edit : objectCalendars_)
    if (edit) order.push_back(edit);
  order.insert(order.end(), {minutes_, ok, back});
  // Links each widget to the one before it; the chain holds only when the pairs are set from front
  // to back.
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  showPairing();
  url_->setFocus();
}

// Opens the fields of the chosen way and closes those of the other. A closed field keeps its text
// and settings() still reads it, so switching back and forth loses nothing, and both ways are
// returned.
void SyncSettingsDialog::showPairing() {
  const bool perObject = perObject_->isChecked();
  calendar_->setEnabled(!perObject);
  for (QLineEdit* edit : objectCalendars_)
    if (edit) edit->setEnabled(perObject);
}

SyncSettings SyncSettingsDialog::settings() const {
  SyncSettings s = input_.settings;  // the calendars of objects without a name stay as they were
  s.url = url_->text().trimmed();
  s.user = user_->text().trimmed();
  s.calendar = calendar_->text().trimmed();
  s.perObject = perObject_->isChecked();
  s.minutes = minutes_->value();
  // The index is the object's slot on both sides. An emptied field returns an empty calendar,
  // which takes the object out of the sync.
  for (std::size_t i = 0; i < objectCalendars_.size(); ++i)
    if (objectCalendars_[i]) s.objectCalendars[i] = objectCalendars_[i]->text().trimmed();
  return s;
}

// Not trimmed, unlike the other fields, since blanks can belong to a password.
QString SyncSettingsDialog::password() const { return password_->text(); }

// Replaces QDialog::accept so that OK closes the dialog only when the input holds up.
void SyncSettingsDialog::accept() {
  QString problem = syncSettingsProblem(settings());
  // A password is demanded only if a keyring can take it and holds none yet. Without a keyring the
  // field is closed, so the demand could never be met and the other settings could not be
  // accepted.
  if (problem.isEmpty() && input_.keyringProblem.isEmpty() && !input_.passwordKept && password().isEmpty())
    problem = QStringLiteral("Geben Sie das Passwort an; es wird im Schlüsselbund aufbewahrt.");
  if (!problem.isEmpty()) {
    problem_->setText(problem);
    problem_->show();
    // Returning without the base call keeps the dialog open with everything typed still in place.
    return;
  }
  QDialog::accept();
}

}  // namespace orbilo::planner
