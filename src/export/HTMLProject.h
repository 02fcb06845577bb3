#ifndef VORNAK_EXPORT_HTMLPROJECT_H
#define VORNAK_EXPORT_HTMLPROJECT_H

class GDAT;

// The creature pages of a built Dungeon Master II container, written as HTML.
// The caller destroys the exporter, and then the container, after the export.
class HTMLProject {
 public:
  explicit HTMLProject(GDAT* container);
  virtual ~HTMLProject();
  HTMLProject(const HTMLProject&) = delete;
  HTMLProject& operator=(const HTMLProject&) = delete;

  // Writes the pages under the directory prefix, which ends in a separator.
  // Not available in this build yet: says so and returns false.
  bool ExportGDAT(const char* directory);

 private:
  GDAT* container_;
};

#endif
