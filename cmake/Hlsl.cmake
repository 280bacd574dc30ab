# Compiles HLSL compute kernels ahead of time into C headers, one array per kernel:
# - on Windows, fxc writes `const BYTE NAME[]` holding the cs_5_0 container that
#   ID3D11Device::CreateComputeShader takes, with reflection and debug data stripped;
# - elsewhere, glslangValidator writes `const uint32_t NAME[]` holding the SPIR-V
#   for the Vulkan layer. Registers map to Vulkan bindings as that layer expects:
#   b# -> #, t# -> 10 + #, s# -> 20 + #, u# -> 30 + #.
# With LUMISK_EMBED_KERNELS off nothing is compiled and no compiler is needed.
#
# With LUMISK_STAND_IN_KERNELS (a Windows target, where no fxc runs on the build
# machine: the cross-check under Wine), every kernel of the list is a stand-in
# instead, written as fxc writes its header: an empty cs_5_0 container with its
# checksum and the kernel's name (tests/windows/stand_in), by a writer the build
# compiles for the build machine first. A DLL with stand-ins makes all its
# Direct3D 11 calls for real and computes nothing: a check, never a product.
option(LUMISK_STAND_IN_KERNELS
       "Carry empty stand-in kernels in place of fxc's (Windows cross-check only, never a product)"
       OFF)

if(LUMISK_STAND_IN_KERNELS)
  if(NOT (WIN32 AND LUMISK_EMBED_KERNELS))
    message(FATAL_ERROR "LUMISK_STAND_IN_KERNELS is for a Windows target with LUMISK_EMBED_KERNELS on")
  endif()
  message(WARNING "lumisk: STAND-IN KERNELS. lumisk.dll carries empty cs_5_0 containers in place "
                  "of its kernels: its frames compute nothing. This build is a check, never a product.")
  find_program(LUMISK_HOST_CXX NAMES g++ c++ clang++ REQUIRED
               DOC "the build machine's C++ compiler, for the stand-in kernel writer")
  set(stand_in_dir ${PROJECT_SOURCE_DIR}/tests/windows/stand_in)
  set(stand_in_sources ${stand_in_dir}/dxbc_container.cpp ${stand_in_dir}/write_stand_in_kernel.cpp)
  set(LUMISK_STAND_IN_WRITER ${PROJECT_BINARY_DIR}/build-machine/write_stand_in_kernel)
  add_custom_command(
    OUTPUT ${LUMISK_STAND_IN_WRITER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/build-machine
    COMMAND ${LUMISK_HOST_CXX} -std=c++20 -O2 ${LUMISK_GNU_WARNINGS} -o ${LUMISK_STAND_IN_WRITER}
            ${stand_in_sources}
    DEPENDS ${stand_in_sources} ${stand_in_dir}/dxbc_container.h
    COMMENT "Building the stand-in kernel writer for the build machine"
    VERBATIM)
  add_custom_target(lumisk_stand_in_writer DEPENDS ${LUMISK_STAND_IN_WRITER})
elseif(LUMISK_EMBED_KERNELS AND WIN32)
  find_program(LUMISK_FXC fxc REQUIRED HINTS "$ENV{WindowsSdkVerBinPath}/x64")
elseif(LUMISK_EMBED_KERNELS)
  find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)
endif()

function(lumisk_kernel_command out_var name source header defines)
  if(LUMISK_STAND_IN_KERNELS)
    set(command ${LUMISK_STAND_IN_WRITER} ${name} ${header})
  elseif(WIN32)
    cmake_path(NATIVE_PATH source source)
    cmake_path(NATIVE_PATH header header)
    list(TRANSFORM defines PREPEND /D)
    set(command ${LUMISK_FXC} /nologo /T cs_5_0 /E main /WX /Qstrip_reflect /Qstrip_debug
                ${defines} /Vn ${name} /Fh ${header} ${source})
  else()
    list(TRANSFORM defines PREPEND -D)
    set(command ${GLSLANG_VALIDATOR} -D -V -S comp -e main --hlsl-iomap
                --shift-cbuffer-binding 0 --shift-texture-binding 10
                --shift-sampler-binding 20 --shift-uav-binding 30
                ${defines} --vn ${name} -o ${header} ${source})
  endif()
  set(${out_var} ${command} PARENT_SCOPE)
endfunction()

# lumisk_compile_hlsl(<out-var> <output-dir> <kernel>... [DEPENDS <file>...]
#                     [INCLUDE_ALL <header>])
# Each kernel is a source, kernels/Foo.hlsl, compiled into <output-dir>/Foo.h
# with the array Foo; or Name=Source.hlsl[:DEFINE[:DEFINE...]], one source
# compiled with preprocessor definitions (NAME or NAME=VALUE) into Name.h with
# the array Name, so that one source gives several kernels. INCLUDE_ALL writes
# a header that includes every kernel's header, at configure time.
function(lumisk_compile_hlsl out_var output_dir)
  cmake_parse_arguments(ARG "" "INCLUDE_ALL" "DEPENDS" ${ARGN})
  set(headers)
  set(includes)
  foreach(kernel ${ARG_UNPARSED_ARGUMENTS})
    if(kernel MATCHES "^([A-Za-z0-9_]+)=(.+)$")
      set(name ${CMAKE_MATCH_1})
      string(REPLACE ":" ";" parts ${CMAKE_MATCH_2})
      list(POP_FRONT parts source)
      set(defines ${parts})
    else()
      get_filename_component(name ${kernel} NAME_WE)
      set(source ${kernel})
      set(defines)
    endif()
    get_filename_component(source_abs ${source} ABSOLUTE)
    set(header ${output_dir}/${name}.h)
    string(APPEND includes "#include \"${name}.h\"\n")
    if(NOT LUMISK_EMBED_KERNELS)
      continue()
    endif()
    lumisk_kernel_command(command ${name} ${source_abs} ${header} "${defines}")
    set(compiler_depends)
    set(comment "Compiling kernel ${name}")
    if(LUMISK_STAND_IN_KERNELS)
      set(compiler_depends lumisk_stand_in_writer ${LUMISK_STAND_IN_WRITER})
      set(comment "Writing the stand-in for kernel ${name}")
    endif()
    add_custom_command(
      OUTPUT ${header}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
      COMMAND ${command}
      DEPENDS ${source_abs} ${ARG_DEPENDS} ${compiler_depends}
      COMMENT "${comment}"
      VERBATIM)
    list(APPEND headers ${header})
  endforeach()
  if(ARG_INCLUDE_ALL)
    file(CONFIGURE OUTPUT ${ARG_INCLUDE_ALL}
         CONTENT "// Generated by lumisk_compile_hlsl: every kernel of the library.\n${includes}"
         @ONLY)
  endif()
  set(${out_var} ${headers} PARENT_SCOPE)
endfunction()
