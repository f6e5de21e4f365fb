#!/usr/bin/python3
"""The run report in a real browser: headless Chromium opens the demo's
report and must show no console error, one timeline row per slot of the
summary, the failed slot marked with its reason, a playhead that follows the
sound's time, expectations that seek when clicked and a trace filtered by
slot. Takes a screenshot.

    report_in_browser.py REPORT.html SCREENSHOT.png

Exit 77 (skip) when Chromium, its driver or Selenium is not installed."""
import sys
import time

SKIP = 77

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import Select
except ImportError:
    print("python3-selenium is not installed (scripts/install-deps.sh installs it)")
    sys.exit(SKIP)
import shutil

DRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
BROWSER = shutil.which("chromium") or "/usr/bin/chromium"


def wait_for(condition, what, seconds=30.0):
    """Polls: a busy machine may be slow to load or seek; a wrong value still fails."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("gave up waiting for " + what)
        time.sleep(0.1)


def main(report, screenshot):
    import os
    if not os.path.exists(DRIVER) or not os.path.exists(BROWSER):
        print("chromium or chromium-driver is not installed (scripts/install-deps.sh installs them)")
        return SKIP
    options = webdriver.ChromeOptions()
    options.binary_location = BROWSER
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1300,1600",
                     "--autoplay-policy=no-user-gesture-required", "--mute-audio"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    failures = []

    def check(ok, message):
        if not ok:
            failures.append(message)

    try:
        driver.get("file://" + os.path.abspath(report))
        audio = driver.find_element(By.ID, "mix")
        wait_for(lambda: driver.execute_script("return arguments[0].readyState >= 1", audio),
                 "the sound's metadata")
        duration = driver.execute_script("return arguments[0].duration", audio)
        check(duration > 10, "the embedded sound lasts %.2f s, not the demo's length" % duration)

        # One row per slot: the timeline's rows are the summary's slots.
        labels = [e.text for e in driver.find_elements(By.CSS_SELECTOR, "#timeline svg .row-label")]
        slots = driver.find_elements(By.CSS_SELECTOR, "#slots tr[data-slot]")
        variables = [row.find_elements(By.TAG_NAME, "td")[1].text for row in slots]
        check(len(labels) >= 2, "the timeline has %d rows" % len(labels))
        check(labels == variables, "timeline rows %s, summary slots %s" % (labels, variables))

        # The slot that failed to load, marked with its reason, in the
        # picture and the summary.
        marks = driver.find_elements(By.CSS_SELECTOR, "#timeline svg g.failed")
        check(len(marks) == 1, "%d failure marks on the timeline, not one" % len(marks))
        if marks:
            check("WAV file not found" in marks[0].text, "the failure mark says: " + marks[0].text)
        reasons = [r.text for r in driver.find_elements(By.CSS_SELECTOR, "#slots td.why") if r.text]
        check(len(reasons) == 1 and "WAV file not found" in reasons[0], "the summary's reasons: %s" % reasons)

        svg = driver.find_element(By.CSS_SELECTOR, "#timeline svg")
        left = float(svg.get_attribute("data-left"))
        width = float(svg.get_attribute("data-plot-width"))
        end = float(svg.get_attribute("data-end"))

        def playhead_x():
            return float(driver.find_element(By.ID, "playhead").get_attribute("x1"))

        def expected_x(seconds):
            return left + seconds / end * width

        # Setting the sound's time moves the playhead there.
        check(abs(playhead_x() - left) < 1.0, "the playhead starts at %.1f, not at the left edge" % playhead_x())
        driver.execute_script("arguments[0].currentTime = 5.0", audio)
        wait_for(lambda: abs(playhead_x() - expected_x(5.0)) < 1.0, "the playhead at 5 s")

        # A click on an expectation seeks to its time.
        rows = driver.find_elements(By.CSS_SELECTOR, "#expectations tr[data-time]")
        check(len(rows) > 10, "%d expectations listed" % len(rows))
        target = next(r for r in rows if abs(float(r.get_attribute("data-time")) - 5.0) > 2.0)
        seconds = float(target.get_attribute("data-time"))
        driver.execute_script("arguments[0].scrollIntoView()", target)
        target.click()
        wait_for(lambda: abs(driver.execute_script("return arguments[0].currentTime", audio) - seconds) < 0.05,
                 "the sound at %.3f s after the click" % seconds)
        wait_for(lambda: abs(playhead_x() - expected_x(seconds)) < 1.0, "the playhead at %.3f s" % seconds)
        failed = driver.find_elements(By.CSS_SELECTOR, "#expectations tr.Failed")
        check(not failed, "%d expectations shown failed" % len(failed))

        # A click on the timeline seeks too.
        driver.execute_script("arguments[0].scrollIntoView()", svg)
        before = driver.execute_script("return arguments[0].currentTime", audio)
        webdriver.ActionChains(driver).move_to_element_with_offset(svg, 0, 0).click().perform()
        wait_for(lambda: abs(driver.execute_script("return arguments[0].currentTime", audio) - before) > 0.5,
                 "the sound to move after a click on the timeline")

        # The trace filtered by one slot shows only that slot's rows.
        all_rows = driver.find_elements(By.CSS_SELECTOR, "#trace tr[data-slot]")
        Select(driver.find_element(By.ID, "trace-filter")).select_by_value("1")
        visible = [r for r in all_rows if r.is_displayed()]
        check(0 < len(visible) < len(all_rows), "the filter shows %d of %d trace rows" % (len(visible), len(all_rows)))
        check(all(r.get_attribute("data-slot") == "1" for r in visible), "the filter shows rows of other slots")
        Select(driver.find_element(By.ID, "trace-filter")).select_by_value("")

        driver.execute_script("window.scrollTo(0, 0)")
        driver.save_screenshot(screenshot)

        errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
        check(not errors, "console errors: %s" % errors)
    finally:
        driver.quit()
    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("the report held every check; screenshot " + screenshot)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
