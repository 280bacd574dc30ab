# Compiles HLSL compute kernels ahead of time into C headers, one array per kernel:
# - on Windows, fxc writes `const BYTE NAME[]` holding the cs_5_0 container that
#   ID3D11Device::CreateComputeShader takes, with reflection and debug data stripped;
# - elsewhere, glslangValidator writes `const uint32_t NAME[]` holding the SPIR-V
#   for the Vulkan layer. Registers map to Vulkan bindings as that layer expects:
#   b# -> #, t# -> 10 + #, s# -> 20 + #, u# -> 30 + #.
# With LUMISK_EMBED_KERNELS off nothing is compiled and no compiler is needed.
if(LUMISK_EMBED_KERNELS AND WIN32)
  find_program(LUMISK_FXC fxc REQUIRED HINTS "$ENV{WindowsSdkVerBinPath}/x64")
elseif(LUMISK_EMBED_KERNELS)
  find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)
endif()

function(lumisk_kernel_command out_var name source header)
  if(WIN32)
    cmake_path(NATIVE_PATH source source)
    cmake_path(NATIVE_PATH header header)
    set(command ${LUMISK_FXC} /nologo /T cs_5_0 /E main /WX /Qstrip_reflect /Qstrip_debug
                /Vn ${name} /Fh ${header} ${source})
  else()
    set(command ${GLSLANG_VALIDATOR} -D -V -S comp -e main --hlsl-iomap
                --shift-cbuffer-binding 0 --shift-texture-binding 10
                --shift-sampler-binding 20 --shift-uav-binding 30
                --vn ${name} -o ${header} ${source})
  endif()
  set(${out_var} ${command} PARENT_SCOPE)
endfunction()

# lumisk_compile_hlsl(<out-var> <output-dir> <source>... [DEPENDS <file>...])
# Each source kernels/Foo.hlsl becomes <output-dir>/Foo.h with the array Foo.
function(lumisk_compile_hlsl out_var output_dir)
  set(headers)
  if(NOT LUMISK_EMBED_KERNELS)
    set(${out_var} ${headers} PARENT_SCOPE)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  foreach(source ${ARG_UNPARSED_ARGUMENTS})
    get_filename_component(name ${source} NAME_WE)
    get_filename_component(source_abs ${source} ABSOLUTE)
    set(header ${output_dir}/${name}.h)
    lumisk_kernel_command(command ${name} ${source_abs} ${header})
    add_custom_command(
      OUTPUT ${header}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
      COMMAND ${command}
      DEPENDS ${source_abs} ${ARG_DEPENDS}
      COMMENT "Compiling kernel ${name}"
      VERBATIM)
    list(APPEND headers ${header})
  endforeach()
  set(${out_var} ${headers} PARENT_SCOPE)
endfunction()
