# Code generation of fuzzing builds. Long fuzzing runs want -O1; the test command's sanitizer pass
# builds the tests in the same tree and passes -O0, which halves its compile time.
set(VG_FUZZ_CODEGEN "-O1 -gline-tables-only" CACHE STRING "Optimisation and debug flags of VG_FUZZ builds")

function(vg_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VG_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(VG_FUZZ)
    # Coverage for the fuzzer everywhere; the fuzz targets themselves add the fuzzer's main.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=all)
    separate_arguments(codegen UNIX_COMMAND "${VG_FUZZ_CODEGEN}")
    target_compile_options(${target} PRIVATE ${codegen})
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
