#pragma once
// A SQLite file system over the default one whose writes can be made to fail, the way a
// full disk or a failing one makes them fail. While alive it is the default, so every
// store opened meanwhile goes through it.
#include <signal.h>
#include <sqlite3.h>

namespace dt::test {

class FaultyVfs {
 public:
  FaultyVfs() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "dt-faulty";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.xOpen = &Open;
    vfs_.pAppData = this;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultyVfs() {
    Self() = Faults{};
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  // Every write and truncation from now on fails with `code` (SQLITE_OK: none fails).
  void FailWrites(int code) { Self().writeFault = code; }
  // Growing the shared-memory index fails, as it does on a full disk (tmpfs, /dev/shm).
  void FailSharedMemory(bool fail) { Self().shmFault = fail; }
  // The process kills itself with SIGKILL just before its `n`-th write, truncation or sync
  // from now on (counted from 1), as a crash at that point of a save would; 0: never.
  void KillAtWrite(int n) {
    Self().killAt = n;
    Self().writes = 0;
  }

 private:
  struct Faults {
    int writeFault = SQLITE_OK;
    bool shmFault = false;
    int killAt = 0;
    int writes = 0;
  };
  static void CountWrite() {
    if (Self().killAt > 0 && ++Self().writes >= Self().killAt) raise(SIGKILL);
  }
  static Faults& Self() {
    static Faults f;
    return f;
  }
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the default VFS's file, right behind this one
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static const sqlite3_io_methods* Methods(int version) {
    static sqlite3_io_methods m = {};
    m.iVersion = version;
    m.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
    m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
      return Real(f)->pMethods->xRead(Real(f), p, n, o);
    };
    m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
      CountWrite();
      if (Self().writeFault != SQLITE_OK) return Self().writeFault;
      return Real(f)->pMethods->xWrite(Real(f), p, n, o);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      CountWrite();
      if (Self().writeFault != SQLITE_OK) return Self().writeFault;
      return Real(f)->pMethods->xTruncate(Real(f), size);
    };
    m.xSync = [](sqlite3_file* f, int flags) {
      CountWrite();
      return Real(f)->pMethods->xSync(Real(f), flags);
    };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return Real(f)->pMethods->xFileSize(Real(f), size);
    };
    m.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
    m.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) {
      return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    };
    m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
      if (Self().shmFault && extend) return SQLITE_IOERR_SHMSIZE;
      return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    };
    m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    };
    m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    m.xShmUnmap = [](sqlite3_file* f, int del) {
      return Real(f)->pMethods->xShmUnmap(Real(f), del);
    };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
      return Real(f)->pMethods->xFetch(Real(f), o, n, out);
    };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
      return Real(f)->pMethods->xUnfetch(Real(f), o, p);
    };
    return &m;
  }

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* self = static_cast<FaultyVfs*>(vfs->pAppData);
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = self->base_->xOpen(self->base_, name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? Methods(file->real->pMethods->iVersion) : nullptr;
    return rc;
  }

  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs vfs_{};
};

}  // namespace dt::test
