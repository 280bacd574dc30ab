# The installed layout: include/lumisk.h; the library (on Windows lumisk.dll in
# bin/, its import library in lib/); and lib/cmake/lumisk/, where
# find_package(lumisk) finds the imported target lumisk::lumisk with the include
# path (and elsewhere lumisk::lumisk_vulkan with include/lumisk_vulkan.h).
include(CMakePackageConfigHelpers)

set(LUMISK_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/lumisk)

install(TARGETS lumisk EXPORT lumiskTargets)
install(FILES ${PROJECT_SOURCE_DIR}/include/lumisk.h ${PROJECT_SOURCE_DIR}/include/lumisk_cpu.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# Where the Vulkan layer is built: lumisk_vulkan.h and lumisk::lumisk_vulkan,
# for Vulkan renderers, which find Vulkan's headers through the package too.
set(LUMISK_PACKAGE_VULKAN OFF)
if(TARGET lumisk_vulkan)
  set(LUMISK_PACKAGE_VULKAN ON)
  install(TARGETS lumisk_vulkan EXPORT lumiskTargets)
  install(FILES ${PROJECT_SOURCE_DIR}/include/lumisk_vulkan.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()
install(EXPORT lumiskTargets NAMESPACE lumisk:: DESTINATION ${LUMISK_PACKAGE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/lumiskConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/lumiskConfig.cmake
                              INSTALL_DESTINATION ${LUMISK_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/lumiskConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/lumiskConfig.cmake
              ${PROJECT_BINARY_DIR}/lumiskConfigVersion.cmake
        DESTINATION ${LUMISK_PACKAGE_DIR})

# Installs this build into a prefix of its own, then configures, builds and runs
# examples/find_package against that prefix alone.
function(lumisk_add_package_test)
  add_test(NAME package.find_package
           COMMAND ${CMAKE_COMMAND}
                   -D BUILD_DIR=${PROJECT_BINARY_DIR}
                   -D CONSUMER_DIR=${PROJECT_SOURCE_DIR}/examples/find_package
                   -D WORK_DIR=${PROJECT_BINARY_DIR}/package-test
                   -D CONFIG=$<CONFIG>
                   -D GENERATOR=${CMAKE_GENERATOR}
                   -D CXX_COMPILER=${CMAKE_CXX_COMPILER}
                   -D CXX_FLAGS=${CMAKE_CXX_FLAGS}
                   -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PackageTest.cmake)
endfunction()
