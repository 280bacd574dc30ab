# Compiles HLSL compute kernels ahead of time into C headers that define
# `const uint32_t NAME[]` holding the SPIR-V. Registers map to Vulkan bindings
# as the Vulkan layer expects: b# -> #, t# -> 10 + #, s# -> 20 + #, u# -> 30 + #.
find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)

# lumisk_compile_hlsl(<out-var> <output-dir> <source>... [DEPENDS <file>...])
# Each source kernels/Foo.hlsl becomes <output-dir>/Foo.h with the array Foo.
function(lumisk_compile_hlsl out_var output_dir)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(headers)
  foreach(source ${ARG_UNPARSED_ARGUMENTS})
    get_filename_component(name ${source} NAME_WE)
    get_filename_component(source_abs ${source} ABSOLUTE)
    set(header ${output_dir}/${name}.h)
    add_custom_command(
      OUTPUT ${header}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
      COMMAND ${GLSLANG_VALIDATOR} -D -V -S comp -e main --hlsl-iomap
              --shift-cbuffer-binding 0 --shift-texture-binding 10
              --shift-sampler-binding 20 --shift-uav-binding 30
              --vn ${name} -o ${header} ${source_abs}
      DEPENDS ${source_abs} ${ARG_DEPENDS}
      COMMENT "Compiling kernel ${name}"
      VERBATIM)
    list(APPEND headers ${header})
  endforeach()
  set(${out_var} ${headers} PARENT_SCOPE)
endfunction()
