# Compiles a transcription peer (by default bench/peers/transcription.cpp,
# the test oracle as a .C routine) into a temporary folder, loads it and
# returns the path of the shared object.
load_transcription_peer <- function(file = "transcription.cpp") {
  dir <- file.path(tempdir(), paste0(sub("[.]cpp$", "", file), "-peer"))
  dir.create(dir, showWarnings = FALSE)
  file.copy(file.path("bench/peers", file), file.path(dir, "transcription.cpp"), overwrite = TRUE)
  writeLines(c("CXX_STD = CXX17",
               sprintf("PKG_CPPFLAGS = -I%s -I%s", normalizePath("src"),
                       normalizePath("tests/cpp"))),
             file.path(dir, "Makevars"))
  old <- setwd(dir)
  on.exit(setwd(old))
  log <- suppressWarnings(system2(file.path(R.home("bin"), "R"),
                                  c("CMD", "SHLIB", "-o", "transcription.so", "transcription.cpp"),
                                  stdout = TRUE, stderr = TRUE))
  so <- file.path(dir, "transcription.so")
  if (!file.exists(so)) stop("could not build the transcription peer:\n", paste(log, collapse = "\n"))
  dyn.load(so)
  so
}
