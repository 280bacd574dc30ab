# cmake -D BUILD_DIR=... -D CONSUMER_DIR=... -D WORK_DIR=... -D CONFIG=...
#       -D GENERATOR=... -D CXX_COMPILER=... -D CXX_FLAGS=... -P PackageTest.cmake
# Installs BUILD_DIR into a fresh WORK_DIR/prefix and builds and runs the consumer
# project in CONSUMER_DIR with only that prefix to search. The consumer's flags
# are the library's, so a sanitizer build links and runs alike.
set(prefix ${WORK_DIR}/prefix)
set(consumer_build ${WORK_DIR}/consumer)
file(REMOVE_RECURSE ${WORK_DIR})

set(config_args)
set(build_config_args)
if(CONFIG)
  set(config_args --config ${CONFIG})
  set(build_config_args --build-config ${CONFIG})
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${result}): ${command}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_args})
# --build-and-test configures, builds, then finds the consumer in whichever
# folder the generator put it and runs it.
run(${CMAKE_CTEST_COMMAND} --build-and-test ${CONSUMER_DIR} ${consumer_build}
    --build-generator ${GENERATOR} ${build_config_args}
    --build-options -D CMAKE_BUILD_TYPE=${CONFIG} -D CMAKE_CXX_COMPILER=${CXX_COMPILER}
                    -D CMAKE_CXX_FLAGS=${CXX_FLAGS} -D CMAKE_PREFIX_PATH=${prefix}
                    -D CMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    --test-command lumisk_consumer)
