// Calls the installed library and checks that it is the version its package
// files announce.
#include <stdint.h>
#include <stdio.h>

#include "lumisk.h"

int main() {
  uint32_t major = 0, minor = 0, patch = 0;
  if (ORBIQ::Lumisk_GetVersion(&major, &minor, &patch) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS) {
    fprintf(stderr, "Lumisk_GetVersion failed\n");
    return 1;
  }
  printf("lumisk %u.%u.%u\n", major, minor, patch);
  if (major != PACKAGE_VERSION_MAJOR || minor != PACKAGE_VERSION_MINOR ||
      patch != PACKAGE_VERSION_PATCH) {
    fprintf(stderr, "the package announces %d.%d.%d\n", PACKAGE_VERSION_MAJOR,
            PACKAGE_VERSION_MINOR, PACKAGE_VERSION_PATCH);
    return 1;
  }
  return 0;
}
