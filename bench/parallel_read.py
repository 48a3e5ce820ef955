"""Times the text read of big.txt on all cores against the one-thread read and against
`cat big.txt > /dev/null` in the same run, then on 4, 2 and 1 cores (taskset), and prints
each ratio beside its target (the median of the ratios of rounds of paired runs), with
the CPU time of all threads and the memory of one read on all cores.

    parallel_read.py bench_files data_dir rounds
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


def medians(bench, data, repetitions, pattern, cores=None):
    """Median seconds per benchmark name whose name matches pattern, and the runs."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [bench, f"--data={data}", f"--benchmark_filter={pattern}",
                   f"--benchmark_repetitions={repetitions}",
                   "--benchmark_report_aggregates_only=true",
                   f"--benchmark_out={out.name}", "--benchmark_out_format=json"]
        if cores:
            command = ["taskset", "-c", cores] + command
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        runs = json.load(open(out.name))["benchmarks"]
    found = {}
    for run in runs:
        if run["name"].endswith("_median"):
            found[run["run_name"]] = run["real_time"] / 1e3  # milliseconds
    return found, runs


def cpu_seconds(runs, name):
    """The median CPU time of all threads per read of the named benchmark."""
    for run in runs:
        if run["name"].endswith("_median") and run["run_name"] == name:
            return run.get("cpu_ms_per_read", float("nan")) / 1e3  # nan: a build without it
    return float("nan")


ONE = "BM_ReadText/0/real_time"
ALL = "BM_ReadTextOnAllCores/0/real_time"


def paired(bench, data, rounds, cores=None):
    """Both reads, one process a round (three repetitions of each, back to back), so that
    a burst of load from elsewhere falls on one round's pair rather than on one read of
    all rounds: the medians over the rounds of each read's time, of the ratio of the
    pair and of the CPU time of each read."""
    ones, alls, ratios, cpus, cpu_ones = [], [], [], [], []
    for _ in range(rounds):
        found, runs = medians(bench, data, 3, "BM_ReadText(OnAllCores)?/0/", cores)
        ones.append(found[ONE])
        alls.append(found[ALL])
        ratios.append(found[ONE] / found[ALL])
        cpus.append(cpu_seconds(runs, ALL))
        cpu_ones.append(cpu_seconds(runs, ONE))
    return (statistics.median(ones), statistics.median(alls), statistics.median(ratios),
            statistics.median(cpus), statistics.median(cpu_ones))


def cat_seconds(path, repetitions):
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        subprocess.run(f"cat '{path}' > /dev/null", shell=True, check=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def verdict(value, target):
    return "ok" if value >= target else "MISSED"


def main():
    bench, data, repetitions = sys.argv[1], sys.argv[2], int(sys.argv[3])
    path = os.path.join(data, "big.txt")
    size = os.path.getsize(path)
    cores = os.cpu_count()
    cat = cat_seconds(path, repetitions)
    one, all_cores, ratio, cpu, cpu_one = paired(bench, data, repetitions)
    print(f"text read of {size / 1e6:.0f} MB on {cores} cores, medians of {repetitions} rounds:")
    print(f"  cat big.txt > /dev/null  {cat:7.3f} s  {size / cat / 1e9:5.2f} GB/s")
    print(f"  one thread               {one:7.3f} s  {size / one / 1e9:5.2f} GB/s")
    print(f"  all cores                {all_cores:7.3f} s  {size / all_cores / 1e9:5.2f} GB/s")
    print(f"  CPU time of all threads: {cpu:.3f} s on all cores against {cpu_one:.3f} s "
          f"on one thread")
    print(f"  all cores / one thread: {ratio:.2f}x (target: at least 5x on 15 cores) "
          f"{verdict(ratio, 5.0)}")
    print(f"  all cores / cat: {cat / all_cores:.2f} of cat's speed (target: at least 0.43) "
          f"{verdict(cat / all_cores, 0.43)}")
    # Each restricted run times both reads on the same cores, the machine's last ones.
    for n, target in ((4, 2.5), (2, 1.6), (1, 1.0)):
        if n > cores:
            continue
        single, t, ratio, cpu, _ = paired(bench, data, repetitions, f"{cores - n}-{cores - 1}")
        # On one core the read is the one-thread read: "never slower" allows the noise of
        # two runs, 3 %.
        shown = target if n > 1 else 0.97
        print(f"  on {n} core{'s' if n > 1 else ''}: {t:7.3f} s against {single:7.3f} s, "
              f"{ratio:.2f}x the one-thread read (target: at least {target}x) "
              f"{verdict(ratio, shown)}; CPU time {cpu:.3f} s")
    _, runs = medians(bench, data, 1, "BM_ReadTextOnAllCoresMemory")
    memory = next(r for r in runs if r["run_name"].startswith("BM_ReadTextOnAllCoresMemory"))
    print(f"  memory of one read on all cores: store {memory['store_MiB']:.0f} MiB, "
          f"peak anonymous {memory['peak_anon_MiB']:.0f} MiB "
          f"({memory['anon_beyond_store_MiB']:.1f} MiB beyond the store), "
          f"peak resident {memory['peak_rss_MiB']:.0f} MiB")


if __name__ == "__main__":
    main()
