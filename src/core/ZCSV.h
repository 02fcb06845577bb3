#ifndef VORNAK_CORE_ZCSV_H
#define VORNAK_CORE_ZCSV_H

#include <cstdint>

// A comma-separated table that reads and writes nothing; tables are handled by
// ZTableData.
class ZCSV {
 public:
  ZCSV() = default;
  virtual ~ZCSV() = default;

  bool ReadFile(const char*) { return false; }
  bool WriteFile(const char*) { return false; }

 private:
  uint32_t fields_[4] = {0, 0, 0, 0};
};

#endif
