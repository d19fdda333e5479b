#pragma once
// RecordAccess: the access layer between the dialogs and the store.
//
// Eleven wrappers that reduce the store's 1 / 0 / -1 to 1 or 0, flush the
// store after a save that did not fail and after an overwrite that did
// succeed, and tell the user in German when a step fails (through the
// MessageSink; the store's English diagnostics are never shown). They keep
// no state of their own; they read the store's iteration status and, in
// recFirst only, the program's slotCount through the function given.
//
// Arguments are those of the wrapped store operation: a handle 1..15 and a
// caller's record buffer of the store's data size.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "store/access/lock_holder.h"
#include "store/access/message_sink.h"
#include "store/access/store_ops.h"

namespace orbilo::store {

class RecordAccess {
 public:
  using SlotCountFn = std::function<int()>;

  // Over the program's store engine.
  RecordAccess(StoreEngine& engine, MessageSink& sink, SlotCountFn slotCount);
  // Over any StoreOps (tests script the store's results).
  RecordAccess(StoreOps& ops, MessageSink& sink, SlotCountFn slotCount);
  ~RecordAccess();
  RecordAccess(const RecordAccess&) = delete;
  RecordAccess& operator=(const RecordAccess&) = delete;

  // btAdd, then btSync unless the add failed. 1 saved. 0 after the message
  // "Datensatz konnte nicht gespeichert werden!" when btAdd gave -1, or gave 0
  // for want of a record slot or a key it could not insert (the record would
  // be lost without a word). The one quiet 0 of btAdd, an equal key refused
  // by a store without duplicates, is flushed and gives 1 without a message.
  // A flush that fails after the add gives 0 after the same message: the
  // record is in the file but would not outlive a crash. A change that
  // another program's reading kept off (nothing was written) is told by
  // heldOffMessage instead, here and in recOverwrite and recDelete.
  [[nodiscard]] int recSave(int handle, const std::uint8_t* rec);
  // btOpen. The handle; 0 after "Datei konnte nicht geöffnet werden!" when
  // btOpen gave -1; 0 without a message when it gave 0 (store table full or
  // data file not openable: the caller shows its own message).
  [[nodiscard]] int recOpen(const std::string& base);
  // btWrite over the current record, btSync after success. 1 written and
  // flushed; 0 after "Der Datensatz konnte nicht ueberschrieben werden!" when
  // either failed.
  [[nodiscard]] int recOverwrite(int handle, const std::uint8_t* rec);
  // btNext / btPrev. 1 when the call gave 1: at the end (start) the last
  // (first) record is read again and only btStatus() kStatusEnd
  // (kStatusStart) tells it, so a walk checks status(). A failed call gives 0
  // after "Dateiende!" ("Dateianfang!") when the status stands at kStatusEnd
  // (kStatusStart), else 1 quietly.
  [[nodiscard]] int recNext(int handle, std::uint8_t* rec);
  [[nodiscard]] int recPrev(int handle, std::uint8_t* rec);
  // btStart, but only while slotCount is not 0: with no time division loaded
  // it returns 1 and touches neither rec nor the status. Otherwise 1 when
  // btStart gave 1; 0 after "Dateianfang ?".
  [[nodiscard]] int recFirst(int handle, std::uint8_t* rec);
  // btEnd. 1 when it gave 1; 0 after "Dateiende ?".
  [[nodiscard]] int recLast(int handle, std::uint8_t* rec);
  // btDelete of the current record (no flush: the deletion reaches the disk
  // with the next save, overwrite or close). 1 deleted; 0 after
  // "Datensatz konnte nicht geloescht werden".
  [[nodiscard]] int recDelete(int handle);
  // btRead (exact key of the current index) / btFind (first key not less):
  // 1 found, 0 otherwise; never a message.
  [[nodiscard]] int recRead(int handle, std::uint8_t* rec);
  [[nodiscard]] int recFind(int handle, std::uint8_t* rec);
  // btClose. 1 closed; 0 after "Datei konnte nicht geschlossen werden!".
  int recClose(int handle);

  // Names the open files for the messages that speak of one; without it
  // they name none.
  using FileNameFn = std::function<NamedFile(int handle)>;
  void setFileNames(FileNameFn names) { fileNames_ = std::move(names); }
  // readerHoldsOffText for `handle` when the last change begun failed
  // because another program reading the store kept it off; empty
  // otherwise. Callers that change more than once stop at it: every
  // further change would wait for the reader again.
  [[nodiscard]] std::string heldOffMessage(int handle) const;
  [[nodiscard]] bool changeHeldOff() const { return ops_.changeHeldOffBy() >= 0; }

  // The store operations callers need besides the wrappers.
  [[nodiscard]] int select(int handle, int index) { return ops_.btSelect(handle, index); }
  [[nodiscard]] std::int16_t status() const { return ops_.btStatus(); }
  [[nodiscard]] StoreOps& ops() { return ops_; }
  [[nodiscard]] int slotCount() const { return slotCount_ ? slotCount_() : 0; }

 private:
  [[nodiscard]] int fail(std::string_view message);
  // fail(message), or the held-off message when a reader kept the change off.
  [[nodiscard]] int failChange(int handle, std::string_view message);
  [[nodiscard]] bool isQuietAddRefusal(int handle) const;

  std::unique_ptr<StoreOps> ownOps_;  // set by the engine constructor only
  StoreOps& ops_;
  MessageSink& sink_;
  SlotCountFn slotCount_;
  FileNameFn fileNames_;
};

}  // namespace orbilo::store
