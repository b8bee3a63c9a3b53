// BoomerAMG (hypre, Debian's libhypre-dev, an MPI build) as the
// preconditioner of conjugate gradients on a grounded Laplacian: the
// measurement behind the sparse engine's choice of Jacobi over algebraic
// multigrid on social networks. Reads an edge list (0-based, one tie per
// line), grounds node 0, sets BoomerAMG up once and solves 20 random
// unit-current pairs to a relative residual of 1e-12, printing the set-up
// time, the time and iterations per solve. Arguments after the file: the
// coarsening type (10 HMIS, 8 PMIS, 6 Falgout), aggressive coarsening
// levels and the strength threshold.
//   mpicxx -O2 -I/usr/include/hypre bench/peers/hypre_boomeramg.cpp -o /tmp/hy -lHYPRE
//   /tmp/hy edges.txt 10 0 0.25
// Measured on the 100,000-node preferential attachment and random
// networks (about 400,000 ties; this machine, shared): 11 to 13 iterations
// per solve but 0.27 to 0.53 s each (the first coarse level of
// preferential attachment holds 5.1 million entries, 196 per row, for
// 26,163 rows), against about 37 and 41 Jacobi iterations at 0.03 s.
#include <mpi.h>
#include <HYPRE.h>
#include <HYPRE_parcsr_ls.h>
#include <HYPRE_krylov.h>
#include <cstdio>
#include <vector>
#include <chrono>
#include <algorithm>
#include <random>
int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  FILE* f = fopen(argv[1], "r"); int a, b, n = 0; std::vector<std::pair<int,int>> e;
  while (fscanf(f, "%d %d", &a, &b) == 2) { e.push_back({a,b}); n = std::max(n, std::max(a,b)+1); }
  std::vector<std::vector<int>> adj(n);
  for (auto& p : e) { adj[p.first].push_back(p.second); adj[p.second].push_back(p.first); }
  int m = n - 1;  // ground node 0
  auto t0 = std::chrono::steady_clock::now();
  HYPRE_IJMatrix A; HYPRE_IJMatrixCreate(MPI_COMM_WORLD, 0, m-1, 0, m-1, &A);
  HYPRE_IJMatrixSetObjectType(A, HYPRE_PARCSR); HYPRE_IJMatrixInitialize(A);
  for (int i = 1; i < n; ++i) {
    std::vector<int> cols; std::vector<double> vals; cols.push_back(i-1); vals.push_back((double)adj[i].size());
    for (int j : adj[i]) if (j != 0) { cols.push_back(j-1); vals.push_back(-1.0); }
    int nc = cols.size(), r = i-1; HYPRE_IJMatrixSetValues(A, 1, &nc, &r, cols.data(), vals.data());
  }
  HYPRE_IJMatrixAssemble(A); HYPRE_ParCSRMatrix pa; HYPRE_IJMatrixGetObject(A, (void**)&pa);
  HYPRE_IJVector B, X; HYPRE_IJVectorCreate(MPI_COMM_WORLD, 0, m-1, &B); HYPRE_IJVectorSetObjectType(B, HYPRE_PARCSR); HYPRE_IJVectorInitialize(B);
  HYPRE_IJVectorCreate(MPI_COMM_WORLD, 0, m-1, &X); HYPRE_IJVectorSetObjectType(X, HYPRE_PARCSR); HYPRE_IJVectorInitialize(X);
  std::vector<int> idx(m); for (int i=0;i<m;++i) idx[i]=i; std::vector<double> z(m, 0.0);
  HYPRE_IJVectorSetValues(B, m, idx.data(), z.data()); HYPRE_IJVectorSetValues(X, m, idx.data(), z.data());
  HYPRE_IJVectorAssemble(B); HYPRE_IJVectorAssemble(X);
  HYPRE_ParVector pb, px; HYPRE_IJVectorGetObject(B, (void**)&pb); HYPRE_IJVectorGetObject(X, (void**)&px);
  HYPRE_Solver solver, precond;
  HYPRE_ParCSRPCGCreate(MPI_COMM_WORLD, &solver); HYPRE_PCGSetTol(solver, 1e-12); HYPRE_PCGSetMaxIter(solver, 1000); HYPRE_PCGSetTwoNorm(solver, 1);
  HYPRE_BoomerAMGCreate(&precond); HYPRE_BoomerAMGSetMaxIter(precond, 1); HYPRE_BoomerAMGSetTol(precond, 0.0);
  int coarsen = argc > 2 ? atoi(argv[2]) : 10; HYPRE_BoomerAMGSetCoarsenType(precond, coarsen);
  if (argc > 3) HYPRE_BoomerAMGSetAggNumLevels(precond, atoi(argv[3]));
  HYPRE_BoomerAMGSetPrintLevel(precond, 0); if (argc > 4) HYPRE_BoomerAMGSetStrongThreshold(precond, atof(argv[4])); HYPRE_BoomerAMGSetPMaxElmts(precond, 4);
  HYPRE_PCGSetPrecond(solver, (HYPRE_PtrToSolverFcn)HYPRE_BoomerAMGSolve, (HYPRE_PtrToSolverFcn)HYPRE_BoomerAMGSetup, precond);
  auto t1 = std::chrono::steady_clock::now();
  HYPRE_ParCSRPCGSetup(solver, pa, pb, px);
  auto t2 = std::chrono::steady_clock::now();
  std::mt19937 rng(3); int total = 0; int solves = 20;
  for (int s = 0; s < solves; ++s) {
    int u = rng() % m, v = rng() % m; if (u == v) continue;
    HYPRE_ParVectorSetConstantValues(px, 0.0); HYPRE_ParVectorSetConstantValues(pb, 0.0);
    double one = 1, mone = -1; HYPRE_IJVectorSetValues(B, 1, &u, &one); HYPRE_IJVectorSetValues(B, 1, &v, &mone);
    HYPRE_ParCSRPCGSolve(solver, pa, pb, px); int it; HYPRE_PCGGetNumIterations(solver, &it); total += it;
  }
  auto t3 = std::chrono::steady_clock::now();
  auto s = [](auto a, auto b){ return std::chrono::duration<double>(b-a).count(); };
  printf("n %d build %.3f setup %.3f solves %d: %.3f s, %.4f s per solve, %.1f iterations per solve\n", n, s(t0,t1), s(t1,t2), solves, s(t2,t3), s(t2,t3)/solves, total/(double)solves);
  MPI_Finalize();
}
