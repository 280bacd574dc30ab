// write_stand_in_kernel NAME HEADER: writes HEADER as fxc's /Vn NAME /Fh HEADER
// would, `const BYTE NAME[]`, holding the stand-in for the kernel NAME (an
// empty cs_5_0 container, dxbc_container.h). cmake/Hlsl.cmake runs it for
// every kernel of the list when LUMISK_STAND_IN_KERNELS is on. Exit status 1
// when the header cannot be written, 2 for a wrong command line.
#include <stdio.h>

#include <fstream>
#include <string>

#include "dxbc_container.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s NAME HEADER\n", argv[0]);
    return 2;
  }
  const std::string name = argv[1];
  const std::string header = argv[2];
  const std::vector<uint8_t> container = dxbc::StandInComputeShader(name);

  std::ofstream out(header, std::ios::trunc);
  out << "// A stand-in for the kernel " << name
      << ", not its code: an empty cs_5_0 container\n"
         "// (thread group 8 x 8 x 1, return) written by write_stand_in_kernel, for a\n"
         "// build that is a check, never a product.\n"
      << "const BYTE " << name << "[] = {";
  for (size_t i = 0; i < container.size(); ++i)
    out << (i % 16 ? " " : "\n    ") << unsigned{container[i]} << ",";
  out << "\n};\n";
  out.close();
  if (!out) {
    fprintf(stderr, "%s: cannot write %s\n", argv[0], header.c_str());
    remove(header.c_str());
    return 1;
  }
  return 0;
}
